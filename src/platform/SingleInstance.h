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
    // Neither side waits longer than this for the other: the serving game for a launch's whole
    // message, a launch for the game that serves to answer.
    static constexpr std::chrono::milliseconds kPatience{5000};

    // endpoint: the local socket the instances meet on (EndpointFor).
    explicit SingleInstance(const QString& endpoint, QObject* parent = nullptr,
                            std::chrono::milliseconds patience = kPatience);
    ~SingleInstance() override;

    // The endpoint of the instances that share this settings file: in $XDG_RUNTIME_DIR when that
    // folder is the user's own and closed to others, else in a private folder in the user's home.
    static QString EndpointFor(const QString& settingsFile);

    // Decides in one step which instance serves the endpoint for as long as it lives: this one
    // (Serves: it is to Listen), or another one, which took the documents (none: it comes to the
    // front) or did not answer in time; this process should then exit.
    enum class Launch { Serves, HandedOver, NotAnswered };
    Launch HandOver(const QStringList& documents);
    // Starts listening, unless another instance serves; every later launch of this user calls
    // onLaunch with its documents.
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
    bool holdLock();
    bool send(const QStringList& documents) const;
    void receive(QLocalSocket* socket, const std::function<void(const QStringList&)>& onLaunch);

    QString endpoint_;
    std::chrono::milliseconds patience_;
    // Held all its life by the instance that serves: it alone may serve, or clear the endpoint.
    UniqueFd lock_;
    // Open while the server listens on an endpoint reached through it (see addressOf).
    UniqueFd endpointFolder_;
    QLocalServer* server_ = nullptr;
};

}  // namespace vt
