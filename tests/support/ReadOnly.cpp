/*
 * Bind-mounts the folder onto itself, then remounts that bind read-only; if the remount fails, the
 * bind is detached again so no writable mount is left behind.
 */
#include "support/ReadOnly.h"

#include <QFile>
#include <sys/mount.h>

ReadOnly::ReadOnly(const QString& folder) : folder_(QFile::encodeName(folder)) {
    made_ = ::mount(folder_.constData(), folder_.constData(), nullptr, MS_BIND, nullptr) == 0;
    if (made_ && ::mount(nullptr, folder_.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        Undo();
    }
}

void ReadOnly::Undo() {
    if (made_) ::umount2(folder_.constData(), MNT_DETACH);
    made_ = false;
}
