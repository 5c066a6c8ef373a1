// Starts the game as a player would (a settings file already there, no version check) and says
// "shown <peak kB>" on standard output the moment the new-game window is exposed on screen, with
// the process's peak resident memory by then. With --bare it shows a bare Qt window with a menu
// bar instead, as the yardstick. bench_startup times both from process start.
#include <sys/resource.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

#include "app/App.h"
#include "core/Maintenance.h"
#include "lifecycle/NewGame.h"
#include "platform/Files.h"

namespace {
long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void sayShownWhenExposed(QWidget* window) {
    auto* poll = new QTimer(window);
    QObject::connect(poll, &QTimer::timeout, [window] {
        if (window->windowHandle() && window->windowHandle()->isExposed()) {
            std::printf("shown %ld\n", peakKilobytes());
            std::fflush(stdout);
            QApplication::exit(0);
        }
    });
    poll->start(0);
}

int showBareWindow() {
    QMainWindow window;
    for (const char* title : {"File", "Edit", "Help"}) window.menuBar()->addMenu(title)->addAction("Quit");
    window.resize(442, 359);
    window.show();
    sayShownWhenExposed(&window);
    return QApplication::exec();
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication qapp(argc, argv);
    if (qapp.arguments().contains("--bare")) return showBareWindow();
    vt::Paths::SetBundle(TEST_BUNDLE_DIR);
    vt::Files::WriteAtomically(config.path() + "/Vantorra Preferences", "updateCheck\t0\rsounds\t0\r");
    App* app = App::Start();
    QTimer::singleShot(0, app, [app] {
        app->Event_Open();
        if (Maintenance::loc) sayShownWhenExposed(Maintenance::loc.data());
    });
    return qapp.exec();
}
