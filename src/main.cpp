#include <QApplication>
#include <QFileOpenEvent>
#include <QIcon>

#include <cstdio>

#include "app/App.h"
#include "core/Preferences.h"
#include "platform/Files.h"
#include "platform/FocusStyle.h"
#include "platform/HttpProxy.h"
#include "platform/SingleInstance.h"

namespace {
// Documents opened through the desktop while the game runs arrive as file-open events.
class DocumentEvents : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FileOpen) {
            if (App* app = TheApp()) app->OpenHandedDocuments({static_cast<QFileOpenEvent*>(event)->file()});
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
}  // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    vt::ShowKeyboardFocus(qapp);
    QApplication::setApplicationName("Vantorra");
    QApplication::setApplicationVersion(VANTORRA_VERSION);
    QApplication::setDesktopFileName("vantorra");
    QApplication::setWindowIcon(QIcon(vt::Paths::Resources() + "/vantorra.png"));
    vt::Http::UseSystemProxies();

    // From the first moment another launch could find this one, a stop signal ends it cleanly.
    App::Start()->WatchForSessionEnd();
    // Named as the file system names them: Qt's own list loses the bytes of names that are not UTF-8.
    QStringList documents;
    for (int i = 1; i < argc; ++i) documents << vt::Files::DecodeName(argv[i]);
    vt::SingleInstance instance(vt::SingleInstance::EndpointFor(Preferences::FilePath()));
    switch (instance.HandOver(documents)) {
    case vt::SingleInstance::Launch::Serves:
        break;
    case vt::SingleInstance::Launch::HandedOver:
        std::puts(documents.isEmpty() ? "Vantorra is already running: its window was brought to the front."
                                      : "Vantorra is already running: the documents were opened there.");
        return 0;
    case vt::SingleInstance::Launch::NotAnswered:
        std::fputs("Vantorra is already running but does not answer; end it to start Vantorra again.\n", stderr);
        return 1;
    }
    instance.Listen([](const QStringList& handed) {
        if (App* app = TheApp()) app->OpenHandedDocuments(handed);
    });
    qapp.installEventFilter(new DocumentEvents(&qapp));
    return App::Run(documents);
}
