#include "platform/ErrorLog.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Files.h"
#include "platform/UniqueFd.h"

namespace vt::ErrorLog {

namespace {

// Empties the log, unless something else has taken its name since it was looked at.
void beginAnew(const QByteArray& log, const struct stat& seen) {
    const UniqueFd fd(::open(log.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat now {};
    if (fd.IsOpen() && ::fstat(fd.Get(), &now) == 0 && now.st_dev == seen.st_dev && now.st_ino == seen.st_ino) {
        while (::ftruncate(fd.Get(), 0) != 0 && errno == EINTR) {
        }
    }
}

// The full log is kept as the older one, private like the log: an earlier version left its logs
// readable by everyone. Where it cannot be (something that is no file holds the older one's name,
// or the folder takes no new names), the full log begins anew in place, its lines lost: a log
// that only grew would in the end fill the disk. Only a plain file is opened (a device could
// answer an open), and what was opened is looked at again, so that nothing put in its place
// meanwhile is made private or emptied.
void keepAsOlderWhenFull(const QString& path, qint64 adding) {
    const QByteArray log = Files::EncodeName(path);
    struct stat info {};
    if (::lstat(log.constData(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    const UniqueFd fd(::open(log.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.IsOpen() && ::fstat(fd.Get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        info.st_size + adding > kLargestLog && ::fchmod(fd.Get(), S_IRUSR | S_IWUSR) == 0 &&
        ::rename(log.constData(), (log + kOlderSuffix).constData()) != 0) {
        beginAnew(log, info);
    }
}

// A log the user made read-only is theirs to keep as it is, also from root, who could write it.
bool madeReadOnly(const QString& path) {
    struct stat info {};
    return ::lstat(Files::EncodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           (info.st_mode & S_IWUSR) == 0;
}

bool appendTo(const QString& folder, const QByteArray& line) {
    const QString log = folder + "/" + kName;
    if (madeReadOnly(log)) return false;
    keepAsOlderWhenFull(log, line.size());
    // Lines may quote what a server sent, or name the player's files. Anything but a plain file of
    // the user's own (a link, a pipe, a device) is refused: it could block, or take the lines where
    // nobody looks.
    return Files::Append(log, line, Files::Access::Private);
}

// Outside text (file and folder names, server replies) must not split the log's lines.
QByteArray oneLine(QByteArray text) { return text.replace('\r', ' ').replace('\n', ' '); }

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

bool Write(const QByteArray& where, const QByteArray& what) {
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    const QString stamp = locale.toString(now.date(), QLocale::ShortFormat) + " " +
                          locale.toString(now.time(), QLocale::ShortFormat);
    return Append(stamp.toUtf8() + " - (" + oneLine(where) + ") " + oneLine(what) + "\n");
}

}  // namespace vt::ErrorLog
