// The older version kept its settings, window positions and high-score tables in the resource
// forks of three files of the Preferences folder. Only the high-score tables are carried over.
#include "app/App.h"
#include "core/Preferences.h"
#include "platform/Files.h"
#include "platform/ResourceFork.h"
#include "platform/Text.h"

namespace {
QString preferencesItem(const char* name) { return vt::Paths::Child(vt::Paths::Preferences(), name); }
}  // namespace

void App::MigrateOldPrefs() {
    const QString settings = preferencesItem("Vantorra Preferences");
    if (!vt::Files::Exists(settings)) return;
    if (!vt::ResourceFork::OpenForkOf(settings)) return;

    Preferences::NewPrefs();
    // Until the new file is on the disk, the older files are all there is: they stay, and the next
    // start-up converts again.
    if (!Preferences::SaveTable(Preferences::Notice::LogOnly) || !Preferences::FileHoldsTable()) return;
    // The new settings file has no fork, so no later start-up converts again.
    vt::ResourceFork::RemoveCompanionOf(settings);

    const QString positions = preferencesItem("Vantorra Positions");
    if (vt::Files::Exists(positions)) vt::ResourceFork::RemoveWithFork(positions);

    const QString highs = preferencesItem("Vantorra Highs");
    if (!vt::Files::Exists(highs)) return;
    hrf = vt::ResourceFork::OpenForkOf(highs);
    if (!hrf) return;
    for (const char* mode : {"normal", "speed"}) {
        for (int days : {15, 30, 60, 90, 120}) MigrateOldHighs(days, mode);
    }
    // The older tables go only once their copies can be read back from the new file.
    if (!Preferences::SaveTable(Preferences::Notice::LogOnly) || !Preferences::FileHoldsTable()) return;
    vt::ResourceFork::RemoveWithFork(highs);
}

void App::MigrateOldHighs(int days, const std::string& mode) {
    const std::string key = mode + vt::Str(days);
    const int id = days + (mode == "normal" ? 5000 : 6000);
    const QByteArray names = hrf->Get("VTHN", id).value_or(QByteArray());
    const QByteArray scores = hrf->Get("VTHS", id).value_or(QByteArray());
    Preferences::SavePref(key + "names", names.toStdString());
    Preferences::SavePref(key + "scores", scores.toStdString());
}
