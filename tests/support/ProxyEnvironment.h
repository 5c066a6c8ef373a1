#pragma once
// Proxy settings for a scope's lifetime: the proxy variables given are set and every other one is
// unset, so that the machine's own play no part; proxies are taken from the system's configuration
// as the game takes them. All is put back at the end.
#include <QByteArray>
#include <QNetworkProxyFactory>
#include <optional>
#include <utility>
#include <vector>

class ProxyEnvironment {
public:
    explicit ProxyEnvironment(const std::vector<std::pair<const char*, QByteArray>>& values = {})
        : systemWas_(QNetworkProxyFactory::usesSystemConfiguration()) {
        for (const char* name : kNames) {
            saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        }
        Set(values);
        QNetworkProxyFactory::setUseSystemConfiguration(true);
    }
    ~ProxyEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) qputenv(name, *value);
            else qunsetenv(name);
        }
        QNetworkProxyFactory::setUseSystemConfiguration(systemWas_);
    }
    ProxyEnvironment(const ProxyEnvironment&) = delete;
    ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;

    // Sets these and unsets the rest.
    void Set(const std::vector<std::pair<const char*, QByteArray>>& values) {
        for (const char* name : kNames) qunsetenv(name);
        for (const auto& [name, value] : values) qputenv(name, value);
    }

private:
    static constexpr const char* kNames[] = {"http_proxy", "https_proxy", "no_proxy", "all_proxy", "ftp_proxy",
                                             "HTTP_PROXY", "HTTPS_PROXY", "NO_PROXY", "ALL_PROXY", "FTP_PROXY"};
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
    bool systemWas_;
};
