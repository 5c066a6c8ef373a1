#pragma once
// An HTTP or SOCKS5 proxy on 127.0.0.1. It answers requests for whole addresses itself, from the
// answers it was given, and leads tunnels (CONNECT, or SOCKS5's own) to a port of this machine
// whatever host they name, so that the hosts a test asks for can be names that resolve nowhere.
// It keeps the head of every request; of a SOCKS5 one, as "CONNECT host:port".
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

class TestProxy : public QObject {
public:
    enum Speaks { Http, Socks5 };
    explicit TestProxy(Speaks speaks = Http);
    // http://[userInfo@]127.0.0.1:port (socks5://... for SOCKS5), as http_proxy names it.
    QByteArray Address(const QByteArray& userInfo = QByteArray()) const;
    quint16 Port() const { return server_.serverPort(); }

    // The whole answer to a request for this address (or, asked as a web server, this path); any
    // other is answered "404 Not Found".
    void Serve(const QByteArray& address, const QByteArray& answer) { answers_[address] = answer; }
    // An answer with this body and status.
    static QByteArray Page(const QByteArray& body, const QByteArray& status = "200 OK");

    // When set, every request is answered with this status (and a short page) instead, CONNECT too.
    QByteArray refusal;
    // Where CONNECT tunnels lead, on 127.0.0.1.
    quint16 tunnelPort = 0;

    QList<QByteArray> heads;
    QStringList RequestLines() const;
    // The value of a header of a request head; empty when it has none.
    static QByteArray Header(const QByteArray& head, const QByteArray& name);

private:
    void receive(QTcpSocket* client);
    void receiveSocks(QTcpSocket* client);
    // Bytes go both ways unchanged, once consent has been sent, until either side hangs up.
    void tunnel(QTcpSocket* client, const QByteArray& consent, const QByteArray& rest);

    Speaks speaks_;
    QTcpServer server_;
    QHash<QByteArray, QByteArray> answers_;
    QHash<QTcpSocket*, QByteArray> pending_;
};
