#include "platform/Http.h"

#include <QHostAddress>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include "platform/HttpProxy.h"

namespace vt::Http {

namespace {
// What the socket may hold unread, and what is taken from it at a time: a server sending faster
// than the game reads fills the kernel's buffers, never the game's memory.
constexpr qint64 kSocketBuffer = 64 * 1024;
constexpr qint64 kReadChunk = 16 * 1024;
constexpr int kMostRedirects = 3;
// Hex digits of a chunk's size: enough for any body a caller would take.
constexpr qsizetype kLongestChunkSize = 15;

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A proxy that fetches the page is told its whole address; the server itself only the path.
QByteArray requestTarget(const QUrl& url, bool absolute) {
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty()) target = "/";
    if (url.hasQuery()) target += "?" + url.query(QUrl::FullyEncoded).toLatin1();
    if (!absolute) return target;
    const QUrl::FormattingOptions server =
        QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment;
    return url.adjusted(server).toEncoded() + target;
}
}  // namespace

ResponseReader::ResponseReader(qint64 maxBody, bool withBody) : maxBody_(maxBody), withBody_(withBody) {}

ResponseReader::State ResponseReader::Feed(const QByteArray& bytes) {
    if (state_ != State::Reading) return state_;
    buffer_ += bytes;
    parse();
    return state_;
}

ResponseReader::State ResponseReader::Closed() {
    if (state_ != State::Reading) return state_;
    // Without a length the body ends where the server hangs up; anywhere else the answer is cut.
    const bool ended = (stage_ == Stage::Body && remaining_ < 0) || stage_ == Stage::Trailers;
    state_ = ended ? State::Complete : State::Failed;
    return state_;
}

void ResponseReader::parse() {
    while (state_ == State::Reading) {
        if (stage_ == Stage::Body || stage_ == Stage::ChunkData) {
            if (buffer_.isEmpty()) return;
            takeBody();
            continue;
        }
        QByteArray line;
        if (!takeLine(line)) return;
        parseLine(line);
    }
}

// Everything but the body comes in lines; a line or a head that never ends fails the answer as
// soon as it has grown past what any server sends.
bool ResponseReader::takeLine(QByteArray& line) {
    const qsizetype end = buffer_.indexOf('\n');
    const qsizetype length = end < 0 ? buffer_.size() : end;
    if (length > kLongestLine || headBytes_ + length > kLargestHead) {
        state_ = State::Failed;
        return false;
    }
    if (end < 0) return false;
    line = buffer_.left(end);
    if (line.endsWith('\r')) line.chop(1);
    buffer_.remove(0, end + 1);
    headBytes_ += end + 1;
    return true;
}

void ResponseReader::parseLine(const QByteArray& line) {
    bool valid = true;
    switch (stage_) {
    case Stage::StatusLine:
        valid = statusLine(line);
        stage_ = Stage::Headers;
        break;
    case Stage::Headers:
        if (line.isEmpty()) headersEnded();
        else valid = headerLine(line);
        break;
    case Stage::ChunkSize:
        valid = chunkSizeLine(line);
        break;
    case Stage::ChunkEnd:
        valid = line.isEmpty();
        stage_ = Stage::ChunkSize;
        break;
    case Stage::Trailers:
        if (line.isEmpty()) state_ = State::Complete;
        break;
    case Stage::Body:
    case Stage::ChunkData:
        break;
    }
    if (!valid) state_ = State::Failed;
}

// "HTTP/1.1 200 OK": the version, a blank, three digits, and an optional blank and reason.
bool ResponseReader::statusLine(const QByteArray& line) {
    if (!line.startsWith("HTTP/1.") || line.size() < 12 || line[8] != ' ') return false;
    if (line.size() > 12 && line[12] != ' ') return false;
    const QByteArray code = line.mid(9, 3);
    for (char c : code) {
        if (c < '0' || c > '9') return false;
    }
    status_ = code.toInt();
    return status_ >= 100;
}

bool ResponseReader::headerLine(const QByteArray& line) {
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) return line.startsWith(' ') || line.startsWith('\t');  // the rest of a folded value
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "content-length") {
        bool ok = false;
        const qint64 length = value.toLongLong(&ok);
        if (!ok || length < 0 || (contentLength_ >= 0 && length != contentLength_)) return false;
        contentLength_ = length;
    } else if (name == "transfer-encoding") {
        transferEncoding_ = value.toLower();
    } else if (name == "location") {
        location_ = value;
    }
    return true;
}

void ResponseReader::headersEnded() {
    if (status_ < 200) {  // an interim answer: the real one follows
        stage_ = Stage::StatusLine;
        location_.clear();
        transferEncoding_.clear();
        contentLength_ = -1;
        return;
    }
    if (!withBody_ || status_ == 204 || status_ == 304) {
        state_ = State::Complete;
    } else if (transferEncoding_.contains("chunked")) {
        stage_ = Stage::ChunkSize;
    } else {
        remaining_ = contentLength_;
        stage_ = Stage::Body;
        if (remaining_ == 0) state_ = State::Complete;
    }
}

void ResponseReader::takeBody() {
    const qsizetype available = buffer_.size();
    const qsizetype take = remaining_ < 0 ? available : static_cast<qsizetype>(qMin<qint64>(remaining_, available));
    const qint64 room = maxBody_ - body_.size();
    if (take > room) {
        body_ += buffer_.left(static_cast<qsizetype>(room));
        buffer_.clear();
        tooLarge_ = true;
        state_ = State::Complete;
        return;
    }
    body_ += buffer_.left(take);
    buffer_.remove(0, take);
    if (remaining_ < 0) return;
    remaining_ -= take;
    if (remaining_ > 0) return;
    if (stage_ == Stage::ChunkData) stage_ = Stage::ChunkEnd;
    else state_ = State::Complete;
}

// The size in hex, perhaps followed by ";" and extensions nobody needs.
bool ResponseReader::chunkSizeLine(const QByteArray& line) {
    const qsizetype semicolon = line.indexOf(';');
    const QByteArray size = (semicolon < 0 ? line : line.left(semicolon)).trimmed();
    bool ok = false;
    const qint64 bytes = size.toLongLong(&ok, 16);
    if (!ok || size.size() > kLongestChunkSize || bytes < 0) return false;
    if (bytes == 0) {
        stage_ = Stage::Trailers;
    } else {
        remaining_ = bytes;
        stage_ = Stage::ChunkData;
    }
    return true;
}

Exchange::Exchange(Request request, Limits limits, Done done, QObject* owner)
    : QObject(owner), request_(std::move(request)), limits_(limits), done_(std::move(done)), deadline_(new QTimer(this)) {
    deadline_->setSingleShot(true);
    connect(deadline_, &QTimer::timeout, this, [this] { fail(Timeout); });
    deadline_->start(limits_.timeoutMs);
    connectToServer();
}

void Exchange::Drop() {
    done_ = nullptr;
    finished_ = true;
    closeConnection();
    deleteLater();
}

void Exchange::connectToServer() {
    const QString scheme = request_.url.scheme().toLower();
    const bool secure = scheme == "https";
    if ((!secure && scheme != "http") || request_.url.host().isEmpty()) {
        fail(ProtocolUnknown);
        return;
    }
    closeConnection();
    proxy_ = ProxyFor(request_.url);
    const bool viaHttpProxy = proxy_.type() == QNetworkProxy::HttpProxy;
    forwarded_ = viaHttpProxy && !secure;
    tunnel_.reset();
    reader_ = std::make_unique<ResponseReader>(limits_.maxBytes, request_.method != "HEAD");
    socket_ = secure ? new QSslSocket(this) : new QTcpSocket(this);
    // An HTTP proxy is spoken to here, like a server; only SOCKS is left to the socket.
    socket_->setProxy(proxy_.type() == QNetworkProxy::Socks5Proxy ? proxy_ : QNetworkProxy(QNetworkProxy::NoProxy));
    socket_->setReadBufferSize(kSocketBuffer);
    connect(socket_, &QAbstractSocket::readyRead, this, &Exchange::readAvailable);
    connect(socket_, &QAbstractSocket::disconnected, this, &Exchange::serverClosed);
    connect(socket_, &QAbstractSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) { socketFailed(error); });
    const QString host = request_.url.host();
    const auto port = static_cast<quint16>(request_.url.port(secure ? 443 : 80));
    auto* tls = qobject_cast<QSslSocket*>(socket_);
    if (tls) connect(tls, &QSslSocket::encrypted, this, &Exchange::sendRequest);
    if (viaHttpProxy) {
        connect(socket_, &QAbstractSocket::connected, this, secure ? &Exchange::askForTunnel : &Exchange::sendRequest);
        socket_->connectToHost(proxy_.hostName(), proxy_.port());
    } else if (tls) {
        tls->connectToHostEncrypted(host, port);
    } else {
        connect(socket_, &QAbstractSocket::connected, this, &Exchange::sendRequest);
        socket_->connectToHost(host, port);
    }
}

void Exchange::askForTunnel() {
    tunnel_ = std::make_unique<ResponseReader>(0, false);
    socket_->write(TunnelRequest(request_.url, proxy_));
}

// The proxy's answer to CONNECT is read like any other, within the same caps. Any answer but 2xx
// refuses the request; after one, TLS runs through the tunnel to the server itself, whose
// certificate must name the server, not the proxy.
void Exchange::tunnelAnswered(ResponseReader::State state) {
    if (state == ResponseReader::State::Reading) return;
    if (state == ResponseReader::State::Failed) {
        fail(ProtocolFailure);
        return;
    }
    const int status = tunnel_->Status();
    tunnel_.reset();
    if (status / 100 != 2) {
        fail(status == 407 ? ProxyAuthenticationRequired : UnknownProxyError);
        return;
    }
    auto* tls = static_cast<QSslSocket*>(socket_);
    tls->setPeerVerifyName(request_.url.host());
    tls->startClientEncryption();
}

void Exchange::sendRequest() {
    const QUrl& url = request_.url;
    QByteArray head = request_.method + " " + requestTarget(url, forwarded_) + " HTTP/1.1\r\n";
    head += "Host: " + url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1() + "\r\n";
    // The proxy's password is for the proxy: never sent into a tunnel, where the server would read it.
    const QByteArray proxyCredentials = forwarded_ ? ProxyAuthorization(proxy_) : QByteArray();
    if (!proxyCredentials.isEmpty()) head += "Proxy-Authorization: " + proxyCredentials + "\r\n";
    for (const auto& [name, value] : request_.headers) head += name + ": " + value + "\r\n";
    if (!request_.body.isEmpty() || request_.method == "POST") {
        head += "Content-Length: " + QByteArray::number(request_.body.size()) + "\r\n";
    }
    // One request per connection: the answer ends at the latest when the server closes.
    head += "Connection: close\r\n\r\n";
    socket_->write(head + request_.body);
}

void Exchange::readAvailable() {
    while (!finished_ && socket_ && socket_->bytesAvailable() > 0) {
        const QByteArray bytes = socket_->read(kReadChunk);
        if (tunnel_) tunnelAnswered(tunnel_->Feed(bytes));
        else react(reader_->Feed(bytes));
    }
}

void Exchange::react(ResponseReader::State state) {
    if (state == ResponseReader::State::Failed) {
        fail(ProtocolFailure);
    } else if (state == ResponseReader::State::Complete && forwarded_ && reader_->Status() == 407) {
        fail(ProxyAuthenticationRequired);  // the proxy's refusal, not the server's page
    } else if (state == ResponseReader::State::Complete && !redirected()) {
        Answer answer;
        answer.answered = true;
        answer.status = reader_->Status();
        answer.body = reader_->Body();
        answer.tooLarge = reader_->TooLarge();
        finish(answer);
    }
}

// A redirect the request may follow starts the exchange again at the new address, within the
// same time limit; any other is a page like the rest.
bool Exchange::redirected() {
    if (!request_.followRedirects || !isRedirect(reader_->Status()) || reader_->Location().isEmpty()) return false;
    const QUrl next = request_.url.resolved(QUrl::fromEncoded(reader_->Location()));
    const QString scheme = next.scheme().toLower();
    const bool sameHost = next.host().compare(request_.url.host(), Qt::CaseInsensitive) == 0;
    const bool downgrade = request_.url.scheme().toLower() == "https" && scheme != "https";
    if (!next.isValid() || !sameHost || downgrade || (scheme != "http" && scheme != "https") ||
        redirects_ == kMostRedirects) {
        return false;
    }
    ++redirects_;
    if (reader_->Status() == 303) {
        request_.method = "GET";
        request_.body.clear();
    }
    request_.url = next;
    connectToServer();
    return true;
}

void Exchange::serverClosed() {
    if (finished_) return;
    readAvailable();
    if (finished_) return;
    const ResponseReader::State state = reader_->Closed();
    if (state == ResponseReader::State::Failed) fail(RemoteHostClosed);
    else react(state);
}

void Exchange::socketFailed(int socketError) {
    // The socket connects to an HTTP proxy itself: what fails there is the proxy.
    const bool viaProxy = proxy_.type() == QNetworkProxy::HttpProxy;
    switch (socketError) {
    case QAbstractSocket::RemoteHostClosedError: serverClosed(); break;
    case QAbstractSocket::ConnectionRefusedError: fail(viaProxy ? ProxyConnectionRefused : ConnectionRefused); break;
    case QAbstractSocket::HostNotFoundError: fail(viaProxy ? ProxyNotFound : HostNotFound); break;
    case QAbstractSocket::ProxyConnectionRefusedError: fail(ProxyConnectionRefused); break;
    case QAbstractSocket::ProxyConnectionClosedError: fail(ProxyConnectionClosed); break;
    case QAbstractSocket::ProxyNotFoundError: fail(ProxyNotFound); break;
    case QAbstractSocket::ProxyAuthenticationRequiredError: fail(ProxyAuthenticationRequired); break;
    case QAbstractSocket::ProxyProtocolError: fail(UnknownProxyError); break;
    case QAbstractSocket::SocketTimeoutError: fail(Timeout); break;
    case QAbstractSocket::SslHandshakeFailedError: fail(SslHandshakeFailed); break;
    default: fail(UnknownNetworkError); break;
    }
}

void Exchange::fail(int error) {
    Answer answer;
    answer.error = error;
    finish(answer);
}

// The connection closes at once; the caller hears of it from the event loop, where nothing of
// this exchange is on the stack any more.
void Exchange::finish(Answer answer) {
    if (finished_) return;
    finished_ = true;
    deadline_->stop();
    closeConnection();
    QMetaObject::invokeMethod(
        this,
        [this, answer] {
            // done may take the exchange's owner, and so the exchange, with it: nothing of it is
            // touched after.
            const Done done = std::move(done_);
            done_ = nullptr;
            deleteLater();
            if (done) done(answer);
        },
        Qt::QueuedConnection);
}

void Exchange::closeConnection() {
    if (!socket_) return;
    socket_->disconnect(this);
    socket_->abort();
    socket_->deleteLater();
    socket_ = nullptr;
}

QPointer<Exchange> Send(Request request, Limits limits, Exchange::Done done, QObject* owner) {
    return new Exchange(std::move(request), limits, std::move(done), owner);
}

bool IsThisMachine(const QString& host) {
    return host.compare("localhost", Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

}  // namespace vt::Http
