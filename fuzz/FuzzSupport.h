#pragma once
// What the fuzz targets share: a private folder for the files they feed the game, an application
// object for the code that needs one, and a responder that answers every question silently.
#include <QApplication>
#include <QByteArray>
#include <QDir>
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

// Created once per fuzz run: settings, the error log and the files under test stay in a folder
// that goes when the run ends.
inline QString Folder() {
    static QTemporaryDir* dir = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        auto* made = new QTemporaryDir();
        QDir(made->path()).mkpath("config");
        QDir(made->path()).mkpath("Vantorra.app/Contents/Resources");
        qputenv("XDG_CONFIG_HOME", (made->path() + "/config").toUtf8());
        qputenv("HOME", made->path().toUtf8());
        vt::Paths::SetBundle(made->path() + "/Vantorra.app");
        vt::SetResponder(std::make_unique<SilentResponder>());
        return made;
    }();
    return dir->path();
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
