#pragma once
// A socket's address holds a path of 107 bytes at most, which a folder deep in a long $TMPDIR
// passes. Through an open descriptor of the folder, "/proc/self/fd/<number>" names it in a few
// bytes, without a change of the working folder, which every thread of the tests shares; a child
// forked meanwhile has the descriptor too, so that the name serves it as well.
#include <QFile>
#include <QString>
#include <fcntl.h>

#include "platform/UniqueFd.h"

class ShortPath {
public:
    explicit ShortPath(const QString& folder)
        : fd_(::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

    bool IsOpen() const { return fd_.IsOpen(); }
    // The folder, or the entry of that name in it.
    QString Path(const QString& name = QString()) const {
        const QString folder = QString("/proc/self/fd/%1").arg(fd_.Get());
        return name.isEmpty() ? folder : folder + "/" + name;
    }

private:
    vt::UniqueFd fd_;
};
