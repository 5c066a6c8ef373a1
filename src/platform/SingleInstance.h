#pragma once
// One program runs per user and settings file: a second launch hands its documents to the
// running one and exits, so two processes never write the same settings file. Launches with
// another settings file (another profile) run side by side.
#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

#include "platform/UniqueFd.h"

class QLocalServer;
class QLocalSocket;

namespace vt {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // A peer that neither finishes its message nor hangs up is not waited for longer than this.
    static constexpr std::chrono::milliseconds kSilentPeerLimit{5000};

    // endpoint: the local socket the instances meet on (EndpointFor); silentPeerLimit: how long the
    // listening side waits for a peer's whole message.
    explicit SingleInstance(const QString& endpoint, QObject* parent = nullptr,
                            std::chrono::milliseconds silentPeerLimit = kSilentPeerLimit);
    ~SingleInstance() override;

    // The endpoint of the instances that share this settings file: in $XDG_RUNTIME_DIR when that
    // folder is the user's own and closed to others, else in a private folder in the user's home.
    static QString EndpointFor(const QString& settingsFile);

    // True when a running instance of this user took the documents (none: it comes to the front);
    // this process should then exit.
    bool HandOver(const QStringList& documents);
    // Starts listening; every later launch of this user calls onLaunch with its documents.
    void Listen(std::function<void(const QStringList& documents)> onLaunch);

    // What a launch sends: a header, then each absolute path ended by a zero byte. Paths are named
    // as the file system names them (Files::EncodeName), so a name that is not UTF-8 keeps its bytes.
    static QByteArray Message(const QStringList& documents);
    // The documents of a message; nothing for one that is not well formed or exceeds the bounds.
    static std::optional<QStringList> ParseMessage(const QByteArray& message);
    static constexpr int kMostDocuments = 256;
    static constexpr qsizetype kLongestPath = 4096;
    static constexpr qint64 kLargestMessage = 256 * 1024;

private:
    void receive(QLocalSocket* socket, const std::function<void(const QStringList&)>& onLaunch);

    QString endpoint_;
    std::chrono::milliseconds silentPeerLimit_;
    // Open while the server listens on an endpoint reached through it (see addressOf).
    UniqueFd endpointFolder_;
    QLocalServer* server_ = nullptr;
};

}  // namespace vt
