#include "platform/SingleInstance.h"

#include <QDataStream>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace vt {

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), name_(name) {}

bool SingleInstance::HandOver(const QStringList& documents) {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(500)) return false;
    QStringList absolute;
    for (const QString& d : documents) absolute << QFileInfo(d).absoluteFilePath();
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << absolute;
    socket.write(payload);
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::Listen(std::function<void(const QStringList&)> onDocuments) {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        // A channel left behind by a program that crashed; nobody answered on it, so take it over.
        QLocalServer::removeServer(name_);
        server_->listen(name_);
    }
    connect(server_, &QLocalServer::newConnection, this, [this, onDocuments] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, [socket, onDocuments] {
                QDataStream in(socket->readAll());
                QStringList documents;
                in >> documents;
                if (in.status() == QDataStream::Ok) onDocuments(documents);
                socket->deleteLater();
            });
        }
    });
}

}  // namespace vt
