#include "support/RudeServer.h"

#include <QTcpSocket>

namespace {
constexpr qint64 kFloodChunk = 64 * 1024;
constexpr qint64 kFloodTotal = 1024 * kFloodChunk;
constexpr int kTrickleMs = 50;
}  // namespace

RudeServer::RudeServer(Manner manner) : manner_(manner) {
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                ++dropped;
                socket->deleteLater();
            });
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const bool first = !socket->property("seen").toBool();
                socket->readAll();
                socket->setProperty("seen", true);
                if (first) start(socket);
            });
        }
    });
}

QString RudeServer::Address() const { return "http://127.0.0.1:" + QString::number(server_.serverPort()); }

void RudeServer::start(QTcpSocket* socket) {
    ++requests;
    if (manner_ == Stall) return;
    auto send = [this, socket](const QByteArray& bytes) { bytesSent += socket->write(bytes); };
    send("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(kFloodTotal) +
         "\r\n\r\n");
    if (manner_ == Trickle) {
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [send] { send("9"); });
        timer->start(kTrickleMs);
        return;
    }
    // Writes the next chunk whenever the last one has gone out, until the client hangs up.
    const qint64 headerBytes = bytesSent;
    auto more = [this, socket, send, headerBytes] {
        if (socket->bytesToWrite() < kFloodChunk && bytesSent - headerBytes < kFloodTotal) {
            send(QByteArray(kFloodChunk, '9'));
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
}
