#pragma once
// The way a request takes to its server: straight there, or through the proxy that the desktop's
// settings or the environment (http_proxy, https_proxy, no_proxy and their upper-case forms) name
// for its address, asked anew for every request as Qt's own network access asks.
#include <QByteArray>
#include <QNetworkProxy>
#include <QUrl>

namespace vt::Http {

// From now on, proxies are those the system names, unless the program sets one of its own.
void UseSystemProxies();

// The proxy a request to the address goes through: NoProxy for one that goes direct, Socks5Proxy,
// or HttpProxy (for http the proxy is asked for the address, for https it opens a tunnel to it).
QNetworkProxy ProxyFor(const QUrl& url);

// "Basic ..." for a proxy whose address carries a user and a password; empty for one without.
QByteArray ProxyAuthorization(const QNetworkProxy& proxy);

// The request that asks an HTTP proxy for a tunnel to the address's server.
QByteArray TunnelRequest(const QUrl& url, const QNetworkProxy& proxy);

}  // namespace vt::Http
