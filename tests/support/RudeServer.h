#pragma once
// A web server on 127.0.0.1 that misbehaves the ways real ones do: it takes the request and never
// answers, answers one byte at a time, sends far more than anyone asked for, sends the client
// somewhere else, or hangs up. With a TLS configuration it speaks HTTPS.
#include <QObject>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTimer>
#include <optional>

class RudeServer : public QObject {
public:
    enum Manner {
        Stall,    // reads the request, says nothing
        Trickle,  // sends the headers, then a byte of the body now and then
        Flood,    // one line of 64 MB, as fast as the client takes it
        EndlessHeaderLine,   // a status line, then one header line that never ends, as fast as the client takes it
        EndlessHeaderLines,  // a status line, then header lines without end, as fast as the client takes them
        Redirect,            // "302 Found" to the location given
        HangUp,              // reads the request, closes the connection without a word
    };

    explicit RudeServer(Manner manner, const QByteArray& location = QByteArray(),
                        const QHostAddress& address = QHostAddress::LocalHost,
                        const std::optional<QSslConfiguration>& tls = std::nullopt);
    QString Address() const;
    bool Listening() const { return server_->isListening(); }

    // How long it waits after a request arrives before it starts to misbehave.
    int delayMs = 0;

    int requests = 0;
    qint64 bytesSent = 0;
    // Connections the client has closed.
    int dropped = 0;
    // All that clients sent, one connection after the other.
    QByteArray received;

private:
    void start(class QTcpSocket* socket);
    // Sends the head, then the filler again and again for as long as the client reads it.
    void flood(QTcpSocket* socket, const QByteArray& head, const QByteArray& filler);

    Manner manner_;
    QByteArray location_;
    QTcpServer* server_;
    QString scheme_;
};
