/*
 * Builds what the game-playing tests start from: areas in memory, the same areas written out as
 * folders the game reads, and a Dealing window started as a new game. StartTestGame sets the day
 * count, timing and seed before the window is created. It also makes the window Maintenance::vt
 * before newGame or the test's own begin runs.
 */
#include "support/GameFixture.h"

#include <QDir>
#include <QImage>
#include <QPointer>

#include "core/Area.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "game/Dealing.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "support/TestEnv.h"

std::shared_ptr<Area> MakeTestArea(const std::string& name, int id, const std::string& shark,
                                   const std::string& placeSuffix) {
    auto area = std::make_shared<Area>(name, id);
    // Place i is named "<name> <i><suffix>", so an area named "North" gets "North 0" to "North 4".
    for (int i = 0; i < 5; ++i) area->SetCity(i, name + " " + std::to_string(i) + placeSuffix);
    if (!shark.empty()) area->SetShark(shark);
    return area;
}

std::vector<std::shared_ptr<Area>> MakeTestAreas(const std::vector<std::string>& names, const std::string& shark) {
    std::vector<std::shared_ptr<Area>> areas;
    for (size_t i = 0; i < names.size(); ++i) areas.push_back(MakeTestArea(names[i], static_cast<int>(i), shark));
    return areas;
}

void UseTestAreasOnDisk(const QString& folder, const std::vector<std::shared_ptr<Area>>& areas) {
    // The folder is emptied first so that areas from an earlier call do not remain among the new
    // ones.
    QDir(folder).removeRecursively();
    for (const auto& area : areas) {
        const QString own = folder + "/" + vt::Q(area->GetName());
        QDir().mkpath(own);
        std::string info;
        for (int i = 0; i < 5; ++i) info += area->GetCity(i) + "\n";
        // Area Info holds the five places, then the picture's file name, then the shark, one per
        // line.
        info += "picture.png\n" + area->GetShark() + "\n";
        vt::Files::WriteAtomically(own + "/Area Info", QByteArray::fromStdString(info));
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        picture.save(own + "/picture.png", "PNG");
    }
    Globals::areasFolder = folder;
    // The folder is set before init_locations so that the game reads the areas just written.
    Globals::init_locations();
}

Dealing* StartTestGame(const TestGame& how) {
    Globals::totaldays = how.days;
    Globals::timedGame = how.timed;
    if (how.seed) Globals::rng().Seed(*how.seed);
    // Watched, since a game can end and close its window on its very first day.
    QPointer<Dealing> game = new Dealing();
    Maintenance::vt = game;
    game->currentUmbrella = how.umbrella;
    game->currentArea = Globals::umbrellas[static_cast<size_t>(how.umbrella)];
    if (how.place) game->currentArea->MoveTo(*how.place);
    if (how.begin) {
        how.begin(*game);
    } else {
        game->newGame();
    }
    if (how.pump) Pump();
    return game;
}
