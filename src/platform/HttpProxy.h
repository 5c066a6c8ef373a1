#pragma once
// The way a request takes to its server: straight there, or through the proxy that the environment
// (http_proxy, https_proxy, no_proxy and their upper-case forms) or else the desktop's settings
// name for its address, asked anew for every request as Qt's own network access asks.
#include <QByteArray>
#include <QNetworkProxy>
#include <QUrl>

namespace vt::Http {

// From now on, proxies are those the system names, unless the program sets one of its own.
void UseSystemProxies();

struct ProxyChoice {
    // NoProxy for a request that goes direct, Socks5Proxy, or HttpProxy (for http the proxy is
    // asked for the address, for https it opens a tunnel to it).
    QNetworkProxy proxy = QNetworkProxy::NoProxy;
    // Set when the settings name a proxy that this client cannot use: what the error log says. The
    // request is then not sent at all, since going round a proxy the user set could take it where
    // the proxy is there to keep it from.
    QByteArray unusable;
};

// A proxy variable's value: a whole address (http:// or socks5://), or host:port alone for an
// HTTP proxy, as command-line tools read it, a user and password running to the last "@" before the
// host; loopback addresses and those no_proxy lists go direct. A value that cannot be read is
// unusable, and what the log says names the part that failed.
ProxyChoice ProxyFor(const QUrl& url);

// "Basic ..." for a proxy whose address carries a user and a password; empty for one without.
QByteArray ProxyAuthorization(const QNetworkProxy& proxy);

// The request that asks an HTTP proxy for a tunnel to the address's server.
QByteArray TunnelRequest(const QUrl& url, const QNetworkProxy& proxy);

}  // namespace vt::Http
