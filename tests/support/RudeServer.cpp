/*
 * Accepts connections and, after each one's first data and the set delay, misbehaves on it as its
 * manner says, counting requests, bytes sent and hang-ups and keeping every byte received. Later
 * data on the same connection is only appended to received.
 */
#include "support/RudeServer.h"

#include <QSslServer>
#include <QTcpSocket>

namespace {
constexpr qint64 kFloodChunk = 64 * 1024;
// 1024 chunks of 64 KiB, 64 MiB in all: the length the page head declares and the cap on the
// filler any flood sends.
constexpr qint64 kFloodTotal = 1024 * kFloodChunk;
constexpr int kTrickleMs = 50;
const QByteArray kHeadOfAPage = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                QByteArray::number(kFloodTotal) + "\r\n\r\n";
}  // namespace

RudeServer::RudeServer(Manner manner, const QByteArray& location, const QHostAddress& address,
                       const std::optional<QSslConfiguration>& tls)
    : manner_(manner), location_(location), server_(tls ? new QSslServer(this) : new QTcpServer(this)),
      scheme_(tls ? "https" : "http") {
    if (tls) static_cast<QSslServer*>(server_)->setSslConfiguration(*tls);
    server_->listen(address);
    // Over TLS a connection is pending once its handshake is done.
    connect(server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                ++dropped;
                socket->deleteLater();
            });
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // A property on the socket marks its first read, so a request arriving in several
                // reads counts once and starts one misbehaviour.
                const bool first = !socket->property("seen").toBool();
                received += socket->readAll();
                socket->setProperty("seen", true);
                if (!first) return;
                ++requests;
                // The socket is the timer's context, so a connection deleted before the delay ends
                // never starts.
                QTimer::singleShot(delayMs, socket, [this, socket] { start(socket); });
            });
        }
    });
}

QString RudeServer::Address() const {
    return scheme_ + "://" + server_->serverAddress().toString() + ":" + QString::number(server_->serverPort());
}

void RudeServer::start(QTcpSocket* socket) {
    auto send = [this, socket](const QByteArray& bytes) { bytesSent += socket->write(bytes); };
    switch (manner_) {
    case Stall:
        return;
    case Trickle: {
        send(kHeadOfAPage);
        auto* timer = new QTimer(socket);
        // Parented to the socket, the timer stops with it; at one byte every 50 ms the declared
        // body is nowhere near done.
        connect(timer, &QTimer::timeout, socket, [send] { send("9"); });
        timer->start(kTrickleMs);
        return;
    }
    case Flood:
        return flood(socket, kHeadOfAPage, QByteArray(kFloodChunk, '9'));
    case EndlessHeaderLine:
        return flood(socket, "HTTP/1.1 200 OK\r\nX-Filler: ", QByteArray(kFloodChunk, 'a'));
    case EndlessHeaderLines:
        return flood(socket, "HTTP/1.1 200 OK\r\n", QByteArray("X-Filler: aaaaaaaaaaaaaaaa\r\n").repeated(2048));
    case Redirect:
        send("HTTP/1.1 302 Found\r\nLocation: " + location_ + "\r\nContent-Length: 0\r\n\r\n");
        return;
    case HangUp:
        socket->disconnectFromHost();
        return;
    }
}

void RudeServer::flood(QTcpSocket* socket, const QByteArray& head, const QByteArray& filler) {
    bytesSent += socket->write(head);
    // Writes the next chunk whenever the last one has gone out, until the client hangs up.
    const qint64 headBytes = bytesSent;
    auto more = [this, socket, filler, headBytes] {
        // A new chunk goes only when less than a chunk is still queued, so the buffer stays
        // bounded by the client's pace.
        if (socket->bytesToWrite() < filler.size() && bytesSent - headBytes < kFloodTotal) {
            bytesSent += socket->write(filler);
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
}
