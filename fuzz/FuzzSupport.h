#pragma once
// What the fuzz targets share: a private folder for the files they feed the game, an application
// object for the code that needs one, and a responder that answers every question silently.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/Files.h"
#include "platform/Responder.h"

namespace fuzz {

class SilentResponder : public vt::Responder {
public:
    void Alert(const QString&, const QString&, const QString&) override {}
    int Ask(const vt::Question&) override { return 0; }
    QString ChooseOpenFile(const QString&, const QString&, const QString&) override { return QString(); }
    QString ChooseSaveFile(const QString&, const QString&, const QString&, const QString&) override { return QString(); }
    void RunModal(vt::AppWindow*) override {}
    bool Open(const QUrl&) override { return false; }
};

// Settings, the error log and the files under test stay in a folder of the run's own. The game
// needs an application object and a responder before it reads anything.
class Run {
public:
    Run() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt would make a runtime folder of its own beside the run's where the desktop names none.
        QDir(folder_.path()).mkpath("runtime");
        QFile::setPermissions(folder_.path() + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                               QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", (folder_.path() + "/runtime").toUtf8());
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        QDir(folder_.path()).mkpath("config");
        QDir(folder_.path()).mkpath("Vantorra.app/Contents/Resources");
        qputenv("XDG_CONFIG_HOME", (folder_.path() + "/config").toUtf8());
        qputenv("HOME", folder_.path().toUtf8());
        vt::Paths::SetBundle(folder_.path() + "/Vantorra.app");
        vt::SetResponder(std::make_unique<SilentResponder>());
    }

    QString path() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
};

// Made once per fuzz run. libFuzzer ends a run through exit(), which destroys static objects (this
// one before what Qt set up while it was made) but nothing made with new: the folder goes with it.
inline QString Folder() {
    static const Run run;
    return run.path();
}

inline QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Writes the input where the reader under test looks for its file.
inline QString Put(const QString& relativePath, const uint8_t* data, size_t size) {
    const QString path = Folder() + "/" + relativePath;
    QDir().mkpath(path.section('/', 0, -2));
    if (!vt::Files::WriteAtomically(path, Bytes(data, size))) std::abort();
    return path;
}

}  // namespace fuzz
