// Starts the game as a player would (a settings file already there, no version check) and says
// "shown" on standard output the moment the new-game window is on screen; with --bare it shows a
// bare Qt window instead, as the yardstick. bench_startup times both from process start.
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "core/App.h"
#include "core/Maintenance.h"
#include "lifecycle/NewGame.h"
#include "platform/Files.h"

namespace {
void sayShownWhenExposed(QWidget* window) {
    auto* poll = new QTimer(window);
    QObject::connect(poll, &QTimer::timeout, [window] {
        if (window->isVisible()) {
            std::puts("shown");
            std::fflush(stdout);
            QApplication::exit(0);
        }
    });
    poll->start(0);
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication qapp(argc, argv);
    if (qapp.arguments().contains("--bare")) {
        QWidget window;
        window.resize(442, 359);
        window.show();
        sayShownWhenExposed(&window);
        return qapp.exec();
    }
    vt::Paths::SetBundle(TEST_BUNDLE_DIR);
    vt::Files::WriteAtomically(config.path() + "/Vantorra Preferences", "updateCheck\t0\rsounds\t0\r");
    App* app = App::Start();
    QTimer::singleShot(0, app, [app] {
        app->Event_Open();
        if (Maintenance::loc) sayShownWhenExposed(Maintenance::loc.data());
    });
    return qapp.exec();
}
