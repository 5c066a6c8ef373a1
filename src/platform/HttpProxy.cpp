#include "platform/HttpProxy.h"

#include <QNetworkProxyFactory>
#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>

#include "platform/Http.h"

namespace vt::Http {

namespace {
// Where a proxy's address names no port: Qt's answer then has port 0, and Qt's own reading of
// http_proxy (without the desktop's proxy library) takes this one; for SOCKS, its usual port.
constexpr quint16 kHttpProxyPort = 8080;
constexpr quint16 kSocksProxyPort = 1080;

// no_proxy as most programs read it: entries apart by commas, each naming a host together with
// every host under it ("vantorra.invalid", ".vantorra.invalid" and "*.vantorra.invalid" alike), and
// "*" every host. The desktop's proxy library takes "vantorra.invalid" for that host alone.
bool listedInNoProxy(const QString& host) {
    QByteArray list = qgetenv("no_proxy");
    if (list.isEmpty()) list = qgetenv("NO_PROXY");
    QString name = host.toLower();
    if (name.endsWith('.')) name.chop(1);
    for (const QByteArray& entry : list.split(',')) {
        QString domain = QString::fromLatin1(entry.trimmed()).toLower();
        if (domain == "*") return true;
        if (domain.startsWith('*')) domain.remove(0, 1);
        if (domain.startsWith('.')) domain.remove(0, 1);
        if (domain.endsWith('.')) domain.chop(1);
        if (!domain.isEmpty() && (name == domain || name.endsWith("." + domain))) return true;
    }
    return false;
}

struct Variable {
    const char* name;
    QByteArray value;
};

// The variable that names the proxy for the address, if one does: for https its own, else that of
// http, each in lower case before upper. A variable set empty (or to blanks) counts as unset.
std::optional<Variable> proxyVariable(const QUrl& url) {
    static constexpr const char* kNames[] = {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"};
    const bool isSecure = url.scheme().compare("https", Qt::CaseInsensitive) == 0;
    for (size_t i = isSecure ? 0 : 2; i < std::size(kNames); ++i) {
        const QByteArray value = qgetenv(kNames[i]);
        if (!value.trimmed().isEmpty()) return Variable{kNames[i], value};
    }
    return std::nullopt;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isSchemeName(const QByteArray& name) {
    const auto schemeChar = [](char c) { return isLetter(c) || isDigit(c) || c == '+' || c == '-' || c == '.'; };
    return !name.isEmpty() && isLetter(name[0]) && std::all_of(name.begin(), name.end(), schemeChar);
}

// A proxy variable's value taken apart as URL readers take it: the authority runs to the first
// "/", "?" or "#", and its user information to the authority's last "@", so that a raw "@" in a
// password needs no escaping.
struct Spelling {
    std::optional<QByteArray> scheme;
    QByteArray userInfo;
    QByteArray host;                 // an IPv6 address within its brackets
    std::optional<QByteArray> port;  // absent where none is written, "host:" too
    QByteArray afterAuthority;
};

Spelling spell(const QByteArray& text) {
    Spelling spelling;
    QByteArray rest = text;
    const qsizetype schemeEnd = text.indexOf("://");
    if (schemeEnd >= 0) {
        spelling.scheme = text.left(schemeEnd);
        rest = text.mid(schemeEnd + 3);
    }
    static constexpr char kAuthorityEnds[] = "/?#";
    const auto authorityEnd = std::find_first_of(rest.begin(), rest.end(), kAuthorityEnds, kAuthorityEnds + 3);
    QByteArray authority = rest.left(authorityEnd - rest.begin());
    spelling.afterAuthority = rest.mid(authority.size());
    const qsizetype at = authority.lastIndexOf('@');
    if (at >= 0) {
        spelling.userInfo = authority.left(at);
        authority.remove(0, at + 1);
    }
    // The port runs from the first ":" past the host, so that a second port ("host:8080:3128") is
    // part of it and leaves it no number, as URL readers find it, rather than being taken alone. An
    // IPv6 host's colons stand within its brackets; without the closing one, all of it is host.
    qsizetype hostEnd = 0;
    if (authority.startsWith('[')) hostEnd = authority.contains(']') ? authority.indexOf(']') + 1 : authority.size();
    const qsizetype portStart = authority.indexOf(':', hostEnd);
    if (portStart >= 0) {
        const QByteArray port = authority.mid(portStart + 1);
        if (!port.isEmpty()) spelling.port = port;
        authority.truncate(portStart);
    }
    spelling.host = authority;
    return spelling;
}

// Empty for a host that is no name or IP address.
QString hostOf(const Spelling& spelling) {
    const QUrl alone("http://" + QString::fromUtf8(spelling.host) + "/", QUrl::StrictMode);
    return alone.isValid() ? alone.host() : QString();
}

// 0 for anything but a decimal number from 1 to 65535.
quint16 portNumber(const QByteArray& digits) {
    bool ok = false;
    const uint port = digits.toUInt(&ok);
    const bool decimal = std::all_of(digits.begin(), digits.end(), isDigit);
    return ok && decimal && port <= 65535 ? static_cast<quint16>(port) : 0;
}

// The part of the value that cannot be read, if one cannot.
const char* unreadablePart(const Spelling& spelling) {
    if (spelling.scheme && !isSchemeName(*spelling.scheme)) return "its scheme cannot be read";
    if (spelling.afterAuthority.contains('@')) {
        return "a \"/\", \"?\" or \"#\" stands before its last \"@\" (in a user or password, write them %2F, %3F, %23)";
    }
    if (spelling.host.isEmpty()) return "its host is missing";
    if (hostOf(spelling).isEmpty()) return "its host cannot be read";
    // Without a scheme a port must be given: a word alone ("garbage", "yes") may name a host, but
    // far more likely it is no address at all, and an HTTP proxy of that name would be a guess.
    if (!spelling.scheme && !spelling.port) return "its port is missing";
    if (spelling.port && portNumber(*spelling.port) == 0) return "its port is not a number from 1 to 65535";
    return nullptr;
}

// "%" and two hex digits stand for that byte; a "%" without them for itself.
QString percentDecoded(const QByteArray& text) {
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QByteArray hex = text.mid(i + 1, 2);
        const bool escape = text[i] == '%' && hex.size() == 2 &&
                            std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
        bytes += escape ? QByteArray::fromHex(hex) : text.mid(i, 1);
        if (escape) i += 2;
    }
    return QString::fromUtf8(bytes);
}

// Nothing up to a value's last "@", which may belong to a user and a password, even where the value
// cannot be read; no control character, which would forge a line of the log or steer the terminal
// that shows it.
QByteArray shownInLog(const QByteArray& text) {
    QByteArray shown = text;
    const qsizetype at = text.lastIndexOf('@');
    if (at >= 0) {
        // What stands before "://" is read as the scheme, but with a ":" or "@" in it, it may be a
        // user and the start of a password.
        const qsizetype schemeEnd = text.indexOf("://");
        const QByteArray scheme = text.left(schemeEnd);
        const bool schemeShown = schemeEnd >= 0 && schemeEnd < at && !scheme.contains(':') && !scheme.contains('@');
        shown = (schemeShown ? text.left(schemeEnd + 3) : QByteArray()) + text.mid(at + 1);
    }
    QByteArray escaped;
    for (const char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) escaped += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
        else escaped += c;
    }
    return escaped;
}

ProxyChoice unusable(const Variable& variable, const QByteArray& why) {
    ProxyChoice choice;
    choice.unusable = QByteArray(variable.name) + " \"" + shownInLog(variable.value.trimmed()) + "\" " + why +
                      "; the request was not sent";
    return choice;
}

QNetworkProxy::ProxyType typeOfScheme(const QByteArray& scheme) {
    if (scheme == "http") return QNetworkProxy::HttpProxy;
    // Qt's SOCKS5 hands the proxy the server's name, as socks5h asks.
    if (scheme == "socks5" || scheme == "socks5h") return QNetworkProxy::Socks5Proxy;
    return QNetworkProxy::DefaultProxy;
}

ProxyChoice fromVariable(const Variable& variable) {
    const Spelling spelling = spell(variable.value.trimmed());
    if (const char* part = unreadablePart(spelling)) return unusable(variable, QByteArray("is no proxy address: ") + part);
    const QNetworkProxy::ProxyType type = typeOfScheme(spelling.scheme.value_or("http").toLower());
    if (type == QNetworkProxy::DefaultProxy) return unusable(variable, "names a kind of proxy this program does not speak");
    const quint16 usualPort = type == QNetworkProxy::HttpProxy ? kHttpProxyPort : kSocksProxyPort;
    const qsizetype colon = spelling.userInfo.indexOf(':');
    const QByteArray user = colon < 0 ? spelling.userInfo : spelling.userInfo.left(colon);
    const QByteArray password = colon < 0 ? QByteArray() : spelling.userInfo.mid(colon + 1);
    ProxyChoice choice;
    choice.proxy = QNetworkProxy(type, hostOf(spelling), spelling.port ? portNumber(*spelling.port) : usualPort,
                                 percentDecoded(user), percentDecoded(password));
    return choice;
}

// The program's own proxy, or the desktop's settings: the first of the kinds this client speaks,
// the rest being what to try if it cannot be used.
QNetworkProxy qtsAnswer(const QUrl& url) {
    for (QNetworkProxy proxy : QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url))) {
        switch (proxy.type()) {
        case QNetworkProxy::NoProxy: return proxy;
        case QNetworkProxy::HttpProxy:
            if (proxy.port() == 0) proxy.setPort(kHttpProxyPort);
            return proxy;
        case QNetworkProxy::Socks5Proxy: return proxy;
        default: break;
        }
    }
    return QNetworkProxy::NoProxy;
}
}  // namespace

void UseSystemProxies() { QNetworkProxyFactory::setUseSystemConfiguration(true); }

// The variables are read here rather than by Qt, which takes a value it cannot read, or a kind of
// proxy it does not speak, for no proxy at all.
ProxyChoice ProxyFor(const QUrl& url) {
    if (IsThisMachine(url.host()) || listedInNoProxy(url.host())) return ProxyChoice();
    if (QNetworkProxyFactory::usesSystemConfiguration()) {
        if (const std::optional<Variable> variable = proxyVariable(url)) return fromVariable(*variable);
    }
    ProxyChoice choice;
    choice.proxy = qtsAnswer(url);
    return choice;
}

QByteArray ProxyAuthorization(const QNetworkProxy& proxy) {
    if (proxy.user().isEmpty() && proxy.password().isEmpty()) return QByteArray();
    return "Basic " + (proxy.user() + ":" + proxy.password()).toUtf8().toBase64();
}

QByteArray TunnelRequest(const QUrl& url, const QNetworkProxy& proxy) {
    QUrl server = url.adjusted(QUrl::RemoveUserInfo);
    server.setPort(url.port(443));
    const QByteArray authority = server.authority(QUrl::FullyEncoded).toLatin1();
    QByteArray request = "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n";
    const QByteArray credentials = ProxyAuthorization(proxy);
    if (!credentials.isEmpty()) request += "Proxy-Authorization: " + credentials + "\r\n";
    return request + "\r\n";
}

}  // namespace vt::Http
