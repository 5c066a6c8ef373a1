/*
 * Loads the test-server certificate and key from the source tree; TrustTestServers adds that
 * certificate to the default authorities while it lives, then restores the earlier default.
 */
#include "support/TestTls.h"

#include <QSslCertificate>
#include <QSslKey>

#include "platform/Files.h"

namespace {
QByteArray testFile(const char* name) {
    // A missing or unreadable file gives empty bytes.
    return vt::Files::Read(QStringLiteral(TEST_SOURCE_DIR) + "/tests/support/tls/" + name).value_or(QByteArray());
}
}  // namespace

QSslConfiguration TestServerTls() {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(testFile("test-server.crt")));
    tls.setPrivateKey(QSslKey(testFile("test-server.key"), QSsl::Rsa));
    return tls;
}

TrustTestServers::TrustTestServers() : system_(QSslConfiguration::defaultConfiguration()) {
    QSslConfiguration trusting = system_;
    trusting.addCaCertificate(QSslCertificate(testFile("test-server.crt")));
    QSslConfiguration::setDefaultConfiguration(trusting);
}

TrustTestServers::~TrustTestServers() { QSslConfiguration::setDefaultConfiguration(system_); }
