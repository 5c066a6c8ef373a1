#include "platform/ErrorLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/Files.h"

namespace vt::ErrorLog {

namespace {

bool appendTo(const QString& folder, const QByteArray& line) {
    const QString path = folder + "/" + kName;
    const QFileInfo log(path);
    // Opening anything but a plain file (a pipe, a device) could block or write where nobody looks.
    if (log.exists() && !log.isFile()) return false;
    if (log.exists() && log.size() + line.size() > kLargestLog) {
        const QString older = path + kOlderSuffix;
        QFile::remove(older);
        QFile::rename(path, older);
    }
    // Lines may quote what a server sent, or name the player's files.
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
    QDir().mkpath(folder);
    return appendTo(folder, line);
}

}  // namespace vt::ErrorLog
