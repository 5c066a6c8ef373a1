#pragma once
// A web server on 127.0.0.1 that misbehaves the ways real ones do: it takes the request and never
// answers, answers one byte at a time, or sends far more than anyone asked for.
#include <QObject>
#include <QTcpServer>
#include <QTimer>

class RudeServer : public QObject {
public:
    enum Manner {
        Stall,    // reads the request, says nothing
        Trickle,  // sends the headers, then a byte of the body now and then
        Flood,    // one line of 64 MB, as fast as the client takes it
    };

    explicit RudeServer(Manner manner);
    QString Address() const;

    int requests = 0;
    qint64 bytesSent = 0;
    // Connections the client has closed.
    int dropped = 0;

private:
    void start(class QTcpSocket* socket);

    Manner manner_;
    QTcpServer server_;
};
