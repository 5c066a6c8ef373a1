#include "platform/HttpProxy.h"

#include <QNetworkProxyFactory>

namespace vt::Http {

namespace {
// Where an HTTP proxy's address names no port, Qt's answer has port 0; Qt's own reading of
// http_proxy (without the desktop's proxy library) takes this one.
constexpr quint16 kHttpProxyPort = 8080;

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

QNetworkProxy withPort(QNetworkProxy proxy) {
    if (proxy.port() == 0) proxy.setPort(kHttpProxyPort);
    return proxy;
}
}  // namespace

void UseSystemProxies() { QNetworkProxyFactory::setUseSystemConfiguration(true); }

QNetworkProxy ProxyFor(const QUrl& url) {
    if (listedInNoProxy(url.host())) return QNetworkProxy::NoProxy;
    // Qt's answer is NoProxy for localhost and loopback addresses, whatever the settings.
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    // The first of the kinds this client speaks; the rest are what to try if it cannot be used.
    for (const QNetworkProxy& proxy : proxies) {
        switch (proxy.type()) {
        case QNetworkProxy::NoProxy: return proxy;
        case QNetworkProxy::HttpProxy: return withPort(proxy);
        case QNetworkProxy::Socks5Proxy: return proxy;
        default: break;
        }
    }
    return QNetworkProxy::NoProxy;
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
