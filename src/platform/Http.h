#pragma once
// Requests to servers the game does not control: a small HTTP/1.1 client of our own on the event
// loop, so that every part of an answer (status line, headers, body) is bounded in size, the whole
// exchange is bounded in time, and running out of either closes the connection at once, whatever
// the server keeps sending.
#include <QByteArray>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTcpSocket;
class QTimer;

namespace vt::Http {

struct Limits {
    int timeoutMs;     // the whole exchange: looking up the host, connecting, any proxy, redirects, reading
    qint64 maxBytes;   // of the body
};

struct Request {
    QUrl url;  // http or https
    QByteArray method = "GET";
    // Besides those the exchange sends itself; a User-Agent given here stands for the game's own.
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Only to the same host, never from https down to http, and never for a request that carries
    // something the next address must not see.
    bool followRedirects = false;
};

// The failures, numbered as QNetworkReply::NetworkError numbers them, since that number is what
// the error log shows.
enum Error {
    NoError = 0,
    ConnectionRefused = 1,
    RemoteHostClosed = 2,
    HostNotFound = 3,
    Timeout = 4,
    SslHandshakeFailed = 6,
    UnknownNetworkError = 99,
    ProxyConnectionRefused = 101,
    ProxyConnectionClosed = 102,
    ProxyNotFound = 103,
    ProxyAuthenticationRequired = 105,
    UnknownProxyError = 199,
    ProtocolUnknown = 301,
    ProtocolFailure = 399,
};

struct Answer {
    bool answered = false;   // the server sent a whole page, error pages included
    bool tooLarge = false;   // the page was longer than allowed: body holds only its start
    int status = 0;          // of the page
    QByteArray body;
    int error = NoError;     // of a request that got no page
};

// Longest line of an answer (its status line, a header, a chunk's size, a trailer), and all lines
// of its head and its trailers together.
inline constexpr qsizetype kLongestLine = 8 * 1024;
inline constexpr qsizetype kLargestHead = 32 * 1024;

// Reads one HTTP/1.1 answer from the bytes as they come: the status line, the headers and a body
// of a given length, in chunks, or up to the end of the connection. Interim answers (1xx) are
// passed over. What it keeps never grows past a line and the body's cap. An answer framed in a way
// HTTP/1.1 does not allow, or in a coding other than chunked, fails.
class ResponseReader {
public:
    enum class State { Reading, Complete, Failed };
    // withBody false: the answer to a HEAD request, which has none whatever its headers say.
    explicit ResponseReader(qint64 maxBody, bool withBody = true);

    State Feed(const QByteArray& bytes);
    // The server has closed the connection.
    State Closed();

    int Status() const { return status_; }
    const QByteArray& Body() const { return body_; }
    // The body went past its cap: Body() holds only its start, and the answer counts as complete.
    bool TooLarge() const { return tooLarge_; }
    const QByteArray& Location() const { return location_; }

private:
    enum class Stage { StatusLine, Headers, Body, ChunkSize, ChunkData, ChunkEnd, Trailers };

    void parse();
    bool takeLine(QByteArray& line);
    void parseLine(const QByteArray& line);
    bool statusLine(const QByteArray& line);
    bool headerLine(const QByteArray& line);
    bool contentLength(const QByteArray& value);
    void headersEnded();
    void takeBody();
    bool chunkSizeLine(const QByteArray& line);

    qint64 maxBody_;
    bool withBody_;
    State state_ = State::Reading;
    Stage stage_ = Stage::StatusLine;
    QByteArray buffer_;
    qsizetype headBytes_ = 0;  // of the head and the trailers
    int status_ = 0;
    QByteArray location_;
    std::optional<QByteArray> transferEncoding_;  // the codings named, if any were
    qint64 contentLength_ = -1;  // -1 while unknown
    qint64 remaining_ = -1;      // of the body or the chunk; -1 until the server closes
    QByteArray body_;
    bool tooLarge_ = false;
};

// One request, from its start until done has been called or it has been dropped. It goes through
// the proxy named for its address (platform/HttpProxy.h), within the same limits; where the proxy
// named cannot be used, it fails with ProxyNotFound and a line in the error log, and nothing is
// looked up or sent.
class Exchange : public QObject {
public:
    using Done = std::function<void(const Answer&)>;
    Exchange(Request request, Limits limits, Done done, QObject* owner);
    // Closes the connection; done is never called.
    void Drop();

private:
    void connectToServer();
    void askForTunnel();
    void tunnelAnswered(ResponseReader::State state);
    void sendRequest();
    void readAvailable();
    void react(ResponseReader::State state);
    bool redirected();
    void serverClosed();
    void socketFailed(int socketError);
    void fail(int error);
    void finish(Answer answer);
    void closeConnection();

    Request request_;
    Limits limits_;
    Done done_;
    QTimer* deadline_;
    QTcpSocket* socket_ = nullptr;
    QNetworkProxy proxy_;
    // The request goes to an HTTP proxy that fetches the page: it names the whole address.
    bool forwarded_ = false;
    // The proxy's answer to CONNECT, while it is awaited.
    std::unique_ptr<ResponseReader> tunnel_;
    std::unique_ptr<ResponseReader> reader_;
    // Something came back on this connection.
    bool answerBegun_ = false;
    int redirects_ = 0;
    bool finished_ = false;
};

// Starts the request and returns at once; done is called once, later, on the event loop. The
// exchange goes with its owner, and then done is never called.
QPointer<Exchange> Send(Request request, Limits limits, Exchange::Done done, QObject* owner);

// localhost or a loopback address: a request there never leaves this machine.
bool IsThisMachine(const QString& host);

}  // namespace vt::Http
