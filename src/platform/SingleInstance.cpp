#include "platform/SingleInstance.h"

#include <cstdlib>
#include <memory>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/Files.h"

namespace vt {

namespace {

const QByteArray kHeader = "vantorra-launch 1\n";
constexpr int kConnectMs = 500;
constexpr int kRetryMs = 20;
constexpr int kWriteMs = 5000;
const char* const kDropped = "vtDropped";

bool isPrivateFolder(const QString& folder) {
    struct stat info;
    if (stat(QFile::encodeName(folder).constData(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// A folder only this user can enter, so that nobody else can take the endpoint's name first.
QString privateFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime)) return runtime;
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) cache = QDir::homePath() + "/.cache";
    const QString folder = cache + "/vantorra";
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(folder);
    struct stat info;
    if (lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid()) {
        chmod(path.constData(), 0700);
    }
    return isPrivateFolder(folder) ? folder : QString();
}

// Only a process of this very user may hand documents over, or take them.
bool peerIsThisUser(const QLocalSocket& socket) {
    struct ucred peer;
    socklen_t size = sizeof peer;
    const int fd = static_cast<int>(socket.socketDescriptor());
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
    return peer.uid == geteuid();
}

// The working folder as the file system names it: Qt's own spelling loses bytes that are not UTF-8.
QString workingFolder() {
    std::unique_ptr<char, decltype(&free)> folder(getcwd(nullptr, 0), &free);
    return folder ? Files::DecodeName(folder.get()) : QString();
}

// Empty when the document is relative to a working folder that cannot be named (one removed).
QByteArray absolutePath(const QString& document) {
    if (QDir::isAbsolutePath(document)) return Files::EncodeName(QDir::cleanPath(document));
    const QString folder = workingFolder();
    return folder.isEmpty() ? QByteArray() : Files::EncodeName(QDir::cleanPath(folder + '/' + document));
}

// The name a socket is reached by. Qt takes a path of 106 bytes at most, which a runtime folder
// deep in the file system passes: such an endpoint is reached through a descriptor of its folder,
// named short under /proc, which must stay open while the name serves.
QString addressOf(const QString& endpoint, UniqueFd& folder) {
    if (Files::EncodeName(endpoint).size() < static_cast<qsizetype>(sizeof(sockaddr_un::sun_path)) - 1) return endpoint;
    const QFileInfo info(endpoint);
    folder.Reset(::open(Files::EncodeName(info.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsOpen()) return endpoint;
    return QString("/proc/self/fd/%1/").arg(folder.Get()) + info.fileName();
}

}  // namespace

SingleInstance::SingleInstance(const QString& endpoint, QObject* parent, std::chrono::milliseconds patience)
    : QObject(parent), endpoint_(endpoint), patience_(patience) {}

// The server takes its endpoint away as it closes, through the folder's descriptor where it needs
// one, and before the lock goes: the endpoint is still this instance's own.
SingleInstance::~SingleInstance() { delete server_; }

QString SingleInstance::EndpointFor(const QString& settingsFile) {
    const QString folder = privateFolder();
    if (folder.isEmpty()) return QString();
    const QByteArray path = QFile::encodeName(QFileInfo(settingsFile).absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(16);
    return folder + "/vantorra-" + QString::fromLatin1(hash);
}

QByteArray SingleInstance::Message(const QStringList& documents) {
    QByteArray message = kHeader;
    int count = 0;
    for (const QString& document : documents) {
        const QByteArray path = absolutePath(document);
        if (path.isEmpty() || path.size() > kLongestPath || count == kMostDocuments) continue;
        message += path + '\0';
        ++count;
    }
    return message;
}

std::optional<QStringList> SingleInstance::ParseMessage(const QByteArray& message) {
    if (message.size() > kLargestMessage || !message.startsWith(kHeader)) return std::nullopt;
    QStringList documents;
    for (qsizetype at = kHeader.size(); at < message.size();) {
        const qsizetype end = message.indexOf('\0', at);
        const qsizetype length = end - at;
        if (end < 0 || length == 0 || length > kLongestPath || message[at] != '/') return std::nullopt;
        if (documents.size() == kMostDocuments) return std::nullopt;
        documents << Files::DecodeName(message.mid(at, length));
        at = end + 1;
    }
    return documents;
}

bool SingleInstance::holdLock() {
    if (!lock_.IsOpen()) lock_.Reset(::open(Files::EncodeName(endpoint_ + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    // Where no lock file can be made, no other instance holds one either.
    return !lock_.IsOpen() || flock(lock_.Get(), LOCK_EX | LOCK_NB) == 0;
}

// The instance that holds the lock may still be on its way to listening, or on its way out.
SingleInstance::Launch SingleInstance::HandOver(const QStringList& documents) {
    if (endpoint_.isEmpty()) return Launch::Serves;
    const auto deadline = std::chrono::steady_clock::now() + patience_;
    do {
        if (holdLock()) return Launch::Serves;
        if (send(documents)) return Launch::HandedOver;
        usleep(kRetryMs * 1000);
    } while (std::chrono::steady_clock::now() < deadline);
    return Launch::NotAnswered;
}

bool SingleInstance::send(const QStringList& documents) const {
    UniqueFd folder;
    QLocalSocket socket;
    socket.connectToServer(addressOf(endpoint_, folder));
    if (!socket.waitForConnected(kConnectMs)) return false;
    if (!peerIsThisUser(socket)) {
        socket.abort();
        return false;
    }
    socket.write(Message(documents));
    socket.waitForBytesWritten(kWriteMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kWriteMs);
    return true;
}

void SingleInstance::Listen(std::function<void(const QStringList&)> onLaunch) {
    if (endpoint_.isEmpty() || !holdLock()) return;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString address = addressOf(endpoint_, endpointFolder_);
    // What is there was left by a game that ended without taking it away.
    QLocalServer::removeServer(address);
    server_->listen(address);
    connect(server_, &QLocalServer::newConnection, this, [this, onLaunch] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) receive(socket, onLaunch);
    });
}

void SingleInstance::receive(QLocalSocket* socket, const std::function<void(const QStringList&)>& onLaunch) {
    auto drop = [socket] {
        socket->setProperty(kDropped, true);
        socket->abort();
    };
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsThisUser(*socket)) {
        drop();
        return;
    }
    socket->setReadBufferSize(kLargestMessage + 1);
    auto* message = new QByteArray;
    connect(socket, &QObject::destroyed, [message] { delete message; });
    connect(socket, &QLocalSocket::readyRead, socket, [socket, message, drop] {
        *message += socket->read(kLargestMessage + 1 - message->size());
        if (message->size() > kLargestMessage) drop();
    });
    connect(socket, &QLocalSocket::disconnected, socket, [socket, message, onLaunch] {
        if (socket->property(kDropped).toBool()) return;
        *message += socket->read(kLargestMessage + 1 - message->size());
        if (std::optional<QStringList> documents = ParseMessage(*message)) onLaunch(*documents);
    });
    QTimer::singleShot(patience_, socket, drop);
}

}  // namespace vt
