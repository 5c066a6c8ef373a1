#include "platform/ErrorLog.h"

#include <QDir>
#include <sys/stat.h>

#include "platform/Files.h"

namespace vt::ErrorLog {

namespace {

bool appendTo(const QString& folder, const QByteArray& line) {
    const QString path = folder + "/" + kName;
    const QByteArray log = Files::EncodeName(path);
    struct stat info;
    if (::stat(log.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size + line.size() > kLargestLog) {
        ::rename(log.constData(), (log + kOlderSuffix).constData());
    }
    // Lines may quote what a server sent, or name the player's files. Anything but a plain file (a
    // pipe, a device) is refused: it could block, or take the lines where nobody looks.
    return Files::Append(path, line, Files::Access::Private);
}

}  // namespace

QString StateFolder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state)) state = QDir::homePath() + "/.local/state";
    return state + "/vantorra";
}

bool Append(const QByteArray& line) {
    if (appendTo(Paths::ApplicationFolder(), line)) return true;
    const QString folder = StateFolder();
    Files::MakeFolders(folder);
    return appendTo(folder, line);
}

}  // namespace vt::ErrorLog
