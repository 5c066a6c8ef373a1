#pragma once
// One program runs per user and settings file: a second launch hands its documents to the
// running one and exits, so two processes never write the same settings file. Launches with
// another settings file (another profile) run side by side.
#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace vt {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // endpoint: the local socket the instances meet on (EndpointFor).
    explicit SingleInstance(const QString& endpoint, QObject* parent = nullptr);

    // The endpoint of the instances that share this settings file: in $XDG_RUNTIME_DIR when that
    // folder is the user's own and closed to others, else in a private folder in the user's home.
    static QString EndpointFor(const QString& settingsFile);

    // True when a running instance of this user took the documents (none: it comes to the front);
    // this process should then exit.
    bool HandOver(const QStringList& documents);
    // Starts listening; every later launch of this user calls onLaunch with its documents.
    void Listen(std::function<void(const QStringList& documents)> onLaunch);

    // What a launch sends: a header, then each absolute path ended by a zero byte.
    static QByteArray Message(const QStringList& documents);
    // The documents of a message; nothing for one that is not well formed or exceeds the bounds.
    static std::optional<QStringList> ParseMessage(const QByteArray& message);
    static constexpr int kMostDocuments = 256;
    static constexpr qint64 kLargestMessage = 256 * 1024;

private:
    void receive(QLocalSocket* socket, const std::function<void(const QStringList&)>& onLaunch);

    QString endpoint_;
    QLocalServer* server_ = nullptr;
};

}  // namespace vt
