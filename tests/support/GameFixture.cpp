#include "support/GameFixture.h"

#include <QPointer>

#include "core/Area.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "game/Dealing.h"
#include "support/TestEnv.h"

std::shared_ptr<Area> MakeTestArea(const std::string& name, int id, const std::string& shark,
                                   const std::string& placeSuffix) {
    auto area = std::make_shared<Area>(name, id);
    for (int i = 0; i < 5; ++i) area->SetCity(i, name + " " + std::to_string(i) + placeSuffix);
    if (!shark.empty()) area->SetShark(shark);
    return area;
}

std::vector<std::shared_ptr<Area>> MakeTestAreas(const std::vector<std::string>& names, const std::string& shark) {
    std::vector<std::shared_ptr<Area>> areas;
    for (size_t i = 0; i < names.size(); ++i) areas.push_back(MakeTestArea(names[i], static_cast<int>(i), shark));
    return areas;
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
