/*
 * A local proxy for tests: each client's bytes gather in pending_ until a whole request has come,
 * then the client is detached from the gathering handlers, its head is kept in heads, and it is
 * answered from answers_ or refusal or led by tunnel to tunnelPort.
 */
#include "support/TestProxy.h"

#include <QTcpSocket>
#include <QtEndian>

namespace {
const QByteArray kSocksVersion("\x05", 1);
const QByteArray kSocksNoAuthentication("\x05\x00", 2);
const QByteArray kSocksSucceeded("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10);
constexpr char kSocksDomainName = 3;
constexpr char kSocksIPv4 = 1;
}  // namespace

TestProxy::TestProxy(Speaks speaks) : speaks_(speaks) {
    server_.listen(QHostAddress::LocalHost);
    // The loop takes every connection queued since the signal, as several can arrive at once.
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* client = server_.nextPendingConnection()) {
            connect(client, &QTcpSocket::readyRead, this, [this, client] {
                if (speaks_ == Socks5) receiveSocks(client);
                else receive(client);
            });
            // A client that hangs up mid-request takes its partial bytes with it.
            connect(client, &QTcpSocket::disconnected, this, [this, client] {
                pending_.remove(client);
                client->deleteLater();
            });
        }
    });
}

QByteArray TestProxy::Address(const QByteArray& userInfo) const {
    return (speaks_ == Socks5 ? "socks5://" : "http://") + (userInfo.isEmpty() ? QByteArray() : userInfo + "@") + "127.0.0.1:" +
           QByteArray::number(server_.serverPort());
}

QByteArray TestProxy::Page(const QByteArray& body, const QByteArray& status) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

QStringList TestProxy::RequestLines() const {
    QStringList lines;
    // A SOCKS5 head, kept as "CONNECT host:port\r\n\r\n", gives "CONNECT host:port".
    for (const QByteArray& head : heads) lines << QString::fromLatin1(head.left(head.indexOf("\r\n")));
    return lines;
}

QByteArray TestProxy::Header(const QByteArray& head, const QByteArray& name) {
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Lines split on LF are trimmed, so each CR and the spaces round name and value go.
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            return line.mid(colon + 1).trimmed();
        }
    }
    return QByteArray();
}

void TestProxy::receive(QTcpSocket* client) {
    QByteArray& received = pending_[client];
    received += client->readAll();
    // Nothing is done until the blank line ending the head has come; bytes after it are a tunnel's
    // first data.
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QByteArray head = received.left(end + 4);
    const QByteArray rest = received.mid(end + 4);
    pending_.remove(client);
    // With this object's handlers gone, later bytes reach only the tunnel and pending_ is not
    // refilled; the socket now deletes itself on hang-up.
    client->disconnect(this, nullptr);
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    heads << head;
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    if (!refusal.isEmpty()) {
        client->write(Page("refused by the proxy", refusal));
        client->disconnectFromHost();
    } else if (requestLine.value(0) == "CONNECT") {
        tunnel(client, "HTTP/1.1 200 Connection established\r\n\r\n", rest);
    } else {
        // The request line's second word, a whole address from a proxy client or a path from one
        // asking a web server, picks the answer.
        client->write(answers_.value(requestLine.value(1), Page("no such page", "404 Not Found")));
        client->disconnectFromHost();
    }
}

// The greeting, answered "no authentication", then a request to connect to a host by its name or
// IPv4 address.
void TestProxy::receiveSocks(QTcpSocket* client) {
    QByteArray& received = pending_[client];
    received += client->readAll();
    if (!client->property("greeted").toBool()) {
        // The greeting is two bytes and as many more as its second byte counts: with 1 it is 3
        // bytes long.
        if (received.size() < 2 || received.size() < 2 + static_cast<quint8>(received[1])) return;
        received.remove(0, 2 + static_cast<quint8>(received[1]));
        client->setProperty("greeted", true);
        client->write(kSocksNoAuthentication);
    }
    if (received.size() < 5) return;
    const char type = received[3];
    // The address starts at byte 4: a name is a length byte and that many bytes, IPv4 four bytes,
    // then a two-byte port. A 7-byte name needs 4+8+2 = 14 bytes, port at offset 12; IPv4 needs
    // 10.
    const int addressLength = type == kSocksDomainName ? 1 + static_cast<quint8>(received[4]) : 4;
    if (received.size() < 4 + addressLength + 2) return;
    const QByteArray host = type == kSocksDomainName
                                ? received.mid(5, addressLength - 1)
                                : QHostAddress(qFromBigEndian<quint32>(received.constData() + 4)).toString().toLatin1();
    const quint16 port = qFromBigEndian<quint16>(received.constData() + 4 + addressLength);
    const QByteArray rest = received.mid(4 + addressLength + 2);
    // Another version or address type is still recorded in heads, then hung up on.
    const bool understood = received.startsWith(kSocksVersion) && (type == kSocksDomainName || type == kSocksIPv4);
    pending_.remove(client);
    client->disconnect(this, nullptr);
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    heads << "CONNECT " + host + ":" + QByteArray::number(port) + "\r\n\r\n";
    if (understood) tunnel(client, kSocksSucceeded, rest);
    else client->disconnectFromHost();
}

void TestProxy::tunnel(QTcpSocket* client, const QByteArray& consent, const QByteArray& rest) {
    // Parented to client, the outward socket goes with it.
    auto* server = new QTcpSocket(client);
    // Consent waits for the far end; whatever the client sent meanwhile stayed buffered and
    // follows rest.
    connect(server, &QTcpSocket::connected, client, [client, server, consent, rest] {
        client->write(consent);
        server->write(rest + client->readAll());
    });
    connect(client, &QTcpSocket::readyRead, server, [client, server] {
        if (server->state() == QAbstractSocket::ConnectedState) server->write(client->readAll());
    });
    connect(server, &QTcpSocket::readyRead, client, [client, server] { client->write(server->readAll()); });
    connect(server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    connect(server, &QTcpSocket::errorOccurred, client, &QTcpSocket::disconnectFromHost);
    connect(client, &QTcpSocket::disconnected, server, &QTcpSocket::disconnectFromHost);
    server->connectToHost(QHostAddress::LocalHost, tunnelPort);
}
