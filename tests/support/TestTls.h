#pragma once
// HTTPS on this machine: the certificate of the tests' servers, made for 127.0.0.1 and trusted by
// no system.
#include <QSslConfiguration>

// What a test server presents: the certificate and its key from tests/support/tls/.
QSslConfiguration TestServerTls();

// While it lives, the game's connections trust the test servers' certificate as they trust the
// system's.
class TrustTestServers {
public:
    TrustTestServers();
    ~TrustTestServers();
    TrustTestServers(const TrustTestServers&) = delete;
    TrustTestServers& operator=(const TrustTestServers&) = delete;

private:
    QSslConfiguration system_;
};
