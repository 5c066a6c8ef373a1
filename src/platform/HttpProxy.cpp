#include "platform/HttpProxy.h"

#include <QNetworkProxyFactory>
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

// What the log may show of a proxy's address: all but a user and a password.
QByteArray withoutUserInfo(const QByteArray& value) {
    const qsizetype at = value.lastIndexOf('@');
    if (at < 0) return value;
    const qsizetype scheme = value.indexOf("://");
    const qsizetype hostStart = scheme >= 0 && scheme < at ? scheme + 3 : 0;
    return value.left(hostStart) + value.mid(at + 1);
}

ProxyChoice unusable(const Variable& variable, const char* why) {
    ProxyChoice choice;
    choice.unusable = QByteArray(variable.name) + " \"" + withoutUserInfo(variable.value.trimmed()) + "\" " + why;
    return choice;
}

QNetworkProxy::ProxyType typeOfScheme(const QString& scheme) {
    if (scheme == "http") return QNetworkProxy::HttpProxy;
    // Qt's SOCKS5 hands the proxy the server's name, as socks5h asks.
    if (scheme == "socks5" || scheme == "socks5h") return QNetworkProxy::Socks5Proxy;
    return QNetworkProxy::DefaultProxy;
}

ProxyChoice fromVariable(const Variable& variable) {
    const QString text = QString::fromLocal8Bit(variable.value).trimmed();
    const bool hasScheme = text.contains("://");
    const QUrl address(hasScheme ? text : "http://" + text, QUrl::StrictMode);
    // Without a scheme a port must be given: a word alone ("garbage", "yes") may name a host, but
    // far more likely it is no address at all, and an HTTP proxy of that name would be a guess.
    if (!address.isValid() || address.host().isEmpty() || address.port() == 0 || (!hasScheme && address.port() < 0)) {
        return unusable(variable, "is no proxy address; the request was not sent");
    }
    const QNetworkProxy::ProxyType type = typeOfScheme(address.scheme());
    if (type == QNetworkProxy::DefaultProxy) {
        return unusable(variable, "names a kind of proxy this program does not speak; the request was not sent");
    }
    const int usualPort = type == QNetworkProxy::HttpProxy ? kHttpProxyPort : kSocksProxyPort;
    const auto port = static_cast<quint16>(address.port(usualPort));
    ProxyChoice choice;
    choice.proxy = QNetworkProxy(type, address.host(), port, address.userName(QUrl::FullyDecoded),
                                 address.password(QUrl::FullyDecoded));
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
