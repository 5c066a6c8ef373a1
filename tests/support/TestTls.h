#pragma once
// The test certificates of tests/support/tls: "named-server" names updates.vantorra.invalid and
// www.vantorra.invalid, "test-server" names 127.0.0.1. Each is its own authority.
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

inline QByteArray TestTlsFile(const QString& name) {
    QFile file(QStringLiteral(TEST_SOURCE_DIR) + "/tests/support/tls/" + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QSslCertificate TestCertificate(const QString& name) { return QSslCertificate(TestTlsFile(name + ".crt")); }

// What a server needs to present the certificate.
inline QSslConfiguration TestServerTls(const QString& name) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(TestCertificate(name));
    tls.setPrivateKey(QSslKey(TestTlsFile(name + ".key"), QSsl::Rsa));
    return tls;
}

// The test certificates count as issued by a trusted authority while the scope lasts.
class TrustScope {
public:
    TrustScope() : saved_(QSslConfiguration::defaultConfiguration()) {
        QSslConfiguration trusting = saved_;
        for (const char* name : {"named-server", "test-server"}) trusting.addCaCertificate(TestCertificate(name));
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    ~TrustScope() { QSslConfiguration::setDefaultConfiguration(saved_); }
    TrustScope(const TrustScope&) = delete;
    TrustScope& operator=(const TrustScope&) = delete;

private:
    QSslConfiguration saved_;
};
