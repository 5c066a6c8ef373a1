#include "platform/Http.h"

#include <QHostAddress>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

#include "platform/ErrorLog.h"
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

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Only chunked, and nothing under it: the game decodes no other coding, and a body in one would be
// read as if it were the text.
bool onlyChunked(const QByteArray& codings) {
    QByteArrayList named;
    for (const QByteArray& coding : codings.split(',')) {
        if (!coding.trimmed().isEmpty()) named << coding.trimmed().toLower();
    }
    return named == QByteArrayList{"chunked"};
}

// What may follow a chunk's size: blanks, then ";" and the extension.
bool isExtension(QByteArrayView rest) {
    const auto semicolon = std::find_if_not(rest.begin(), rest.end(), isBlank);
    return semicolon != rest.end() && *semicolon == ';';
}

bool hasHeader(const Request& request, const QByteArray& name) {
    return std::any_of(request.headers.begin(), request.headers.end(),
                       [&name](const auto& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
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
// soon as it has grown past what any server sends. The lines around chunks are the body's: a body
// in many small chunks is as long as the body's cap allows.
bool ResponseReader::takeLine(QByteArray& line) {
    const bool inHead = stage_ != Stage::ChunkSize && stage_ != Stage::ChunkEnd;
    const qsizetype end = buffer_.indexOf('\n');
    const qsizetype length = end < 0 ? buffer_.size() : end;
    if (length > kLongestLine || (inHead && headBytes_ + length > kLargestHead)) {
        state_ = State::Failed;
        return false;
    }
    if (end < 0) return false;
    line = buffer_.left(end);
    if (line.endsWith('\r')) line.chop(1);
    buffer_.remove(0, end + 1);
    if (inHead) headBytes_ += end + 1;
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

// A line that begins with a blank would continue the value above it, a folding HTTP/1.1 no longer
// allows: read as a header of its own, it could set the body's length.
bool ResponseReader::headerLine(const QByteArray& line) {
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || isBlank(line[0])) return false;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "content-length") return contentLength(value);
    if (name == "transfer-encoding") {
        // Repeated, its values make one list.
        transferEncoding_ = transferEncoding_ ? *transferEncoding_ + "," + value : value;
    } else if (name == "location") {
        location_ = value;
    }
    return true;
}

// Decimal digits; a list of one length said again ("5, 5"), or the header repeated with it, is
// the same length.
bool ResponseReader::contentLength(const QByteArray& value) {
    for (const QByteArray& item : value.split(',')) {
        const QByteArray digits = item.trimmed();
        bool ok = false;
        const qint64 length = digits.toLongLong(&ok);
        const bool decimal = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), isDigit);
        if (!decimal || !ok || (contentLength_ >= 0 && length != contentLength_)) return false;
        contentLength_ = length;
    }
    return true;
}

void ResponseReader::headersEnded() {
    if (status_ < 200) {  // an interim answer: the real one follows
        stage_ = Stage::StatusLine;
        location_.clear();
        transferEncoding_.reset();
        contentLength_ = -1;
        return;
    }
    if (!withBody_ || status_ == 204 || status_ == 304) {
        state_ = State::Complete;
    } else if (transferEncoding_) {
        stage_ = Stage::ChunkSize;
        if (!onlyChunked(*transferEncoding_)) state_ = State::Failed;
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

// The size in hex digits and nothing else, perhaps followed by ";" and extensions nobody needs.
bool ResponseReader::chunkSizeLine(const QByteArray& line) {
    const qsizetype digits = std::find_if_not(line.begin(), line.end(), isHexDigit) - line.begin();
    const QByteArrayView rest = QByteArrayView(line).sliced(digits);
    if (digits == 0 || digits > kLongestChunkSize || !(rest.isEmpty() || isExtension(rest))) return false;
    const qint64 bytes = line.left(digits).toLongLong(nullptr, 16);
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
    const ProxyChoice route = ProxyFor(request_.url);
    if (!route.unusable.isEmpty()) {
        ErrorLog::Write("Http::ProxyFor", route.unusable);
        fail(ProxyNotFound);
        return;
    }
    proxy_ = route.proxy;
    answerBegun_ = false;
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
    // Some front ends refuse a request that does not say what sends it.
    if (!hasHeader(request_, "User-Agent")) head += "User-Agent: Vantorra/" VANTORRA_SHORT_VERSION "\r\n";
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
        answerBegun_ = true;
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
    // An HTTP proxy that hangs up before it has answered fails as a proxy: the server may never
    // have been asked.
    if (tunnel_ || (forwarded_ && !answerBegun_)) {
        fail(ProxyConnectionClosed);
        return;
    }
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
