// Requests through the proxy the environment names: which requests take it, what the proxy is sent
// for http and for https, and a proxy that refuses, stalls or floods ending the request in bounds.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <algorithm>
#include <memory>
#include <optional>

#include "platform/Http.h"
#include "platform/Files.h"
#include "platform/HttpProxy.h"
#include "support/ProxyEnvironment.h"
#include "support/RudeServer.h"
#include "support/TestEnv.h"
#include "support/TestProxy.h"
#include "support/TestTls.h"

namespace {

const QByteArray kVersionFile = "http://updates.vantorra.invalid/versions/vantorra.txt";
const QByteArray kSecureVersionFile = "https://updates.vantorra.invalid/versions/vantorra.txt";
constexpr qint64 kLargestBody = 4096;

// A web server over TLS on 127.0.0.1 with the certificate given: it answers every request with one
// page and keeps the head of each.
class TlsPageServer : public QObject {
public:
    TlsPageServer(const QString& certificate, const QByteArray& body) : body_(body) {
        server_.setSslConfiguration(TestServerTls(certificate));
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { receive(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    quint16 Port() const { return server_.serverPort(); }
    QList<QByteArray> heads;

private:
    void receive(QTcpSocket* socket) {
        QByteArray& received = pending_[socket];
        received += socket->readAll();
        if (!received.contains("\r\n\r\n")) return;
        heads << received;
        pending_.remove(socket);
        socket->write(TestProxy::Page(body_));
        socket->disconnectFromHost();
    }

    QSslServer server_;
    QByteArray body_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

// Sends one request and waits for its end.
vt::Http::Answer fetch(const QByteArray& address, int timeoutMs = 10000) {
    vt::Http::Request request;
    request.url = QUrl::fromEncoded(address);
    request.followRedirects = true;
    std::optional<vt::Http::Answer> answer;
    QObject owner;
    vt::Http::Send(request, {timeoutMs, kLargestBody}, [&](const vt::Http::Answer& got) { answer = got; }, &owner);
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 20000)) << "the request never ended";
    return answer.value_or(vt::Http::Answer{});
}

// The variables are read anew for every request, each in the ways other programs read them;
// loopback addresses never go through a proxy.
TEST(ProxyForTest, FollowsTheEnvironmentOfTheMoment) {
    using Type = QNetworkProxy::ProxyType;
    const Type direct = QNetworkProxy::NoProxy;
    const Type http = QNetworkProxy::HttpProxy;
    const QByteArray proxy = "http://127.0.0.1:3128";
    struct Case {
        std::vector<std::pair<const char*, QByteArray>> environment;
        const char* url;
        Type type;
        quint16 port = 3128;
    } cases[] = {
        {{{"http_proxy", proxy}}, kVersionFile, http},
        {{{"http_proxy", proxy}}, kSecureVersionFile, http},
        {{{"http_proxy", proxy}, {"https_proxy", "http://127.0.0.1:4000"}}, kSecureVersionFile, http, 4000},
        {{{"http_proxy", proxy}, {"https_proxy", "http://127.0.0.1:4000"}}, kVersionFile, http},
        {{{"HTTP_PROXY", proxy}}, kVersionFile, http},
        {{{"HTTPS_PROXY", "http://127.0.0.1:4000"}}, kSecureVersionFile, http, 4000},
        // Both forms set: the lower case wins, whichever was set first.
        {{{"HTTP_PROXY", "http://127.0.0.1:4000"}, {"http_proxy", proxy}}, kVersionFile, http},
        {{{"http_proxy", proxy}, {"HTTP_PROXY", "http://127.0.0.1:4000"}}, kVersionFile, http},
        {{{"HTTPS_PROXY", proxy}, {"https_proxy", "http://127.0.0.1:4000"}}, kSecureVersionFile, http, 4000},
        {{{"https_proxy", "http://127.0.0.1:4000"}, {"HTTPS_PROXY", proxy}}, kSecureVersionFile, http, 4000},
        {{{"HTTP_PROXY", "http://127.0.0.1:4000"}, {"http_proxy", proxy}}, kSecureVersionFile, http},
        {{{"http_proxy", "http://127.0.0.1"}}, kVersionFile, http, 8080},
        // Ports at the edge: the highest there is, and one written empty, which names none.
        {{{"http_proxy", "http://127.0.0.1:65535"}}, kVersionFile, http, 65535},
        {{{"http_proxy", "http://127.0.0.1:"}}, kVersionFile, http, 8080},
        {{{"http_proxy", "http://127.0.0.1:/"}}, kVersionFile, http, 8080},
        {{{"http_proxy", "socks5://127.0.0.1:"}}, kVersionFile, QNetworkProxy::Socks5Proxy, 1080},
        {{{"http_proxy", "socks5://127.0.0.1:1081"}}, kVersionFile, QNetworkProxy::Socks5Proxy, 1081},
        {{{"http_proxy", "socks5h://127.0.0.1"}}, kVersionFile, QNetworkProxy::Socks5Proxy, 1080},
        // As command-line tools read them: without a scheme, an HTTP proxy.
        {{{"http_proxy", "127.0.0.1:3128"}}, kVersionFile, http},
        {{{"https_proxy", " 127.0.0.1:3128/\n"}}, kSecureVersionFile, http},
        {{{"HTTP_PROXY", "HTTP://127.0.0.1:3128"}}, kVersionFile, http},
        // Set empty is unset.
        {{{"http_proxy", ""}}, kVersionFile, direct},
        {{{"http_proxy", "  "}}, kSecureVersionFile, direct},
        {{{"http_proxy", ""}, {"HTTP_PROXY", proxy}}, kVersionFile, http},
        {{{"http_proxy", proxy}, {"https_proxy", ""}}, kSecureVersionFile, http},
        {{}, kVersionFile, direct},
        {{{"http_proxy", proxy}, {"no_proxy", "vantorra.invalid"}}, kVersionFile, direct},
        {{{"http_proxy", proxy}, {"no_proxy", "vantorra.invalid"}}, "http://vantorra.invalid/", direct},
        {{{"http_proxy", proxy}, {"no_proxy", "vantorra.invalid"}}, "http://notvantorra.invalid/", http},
        {{{"http_proxy", proxy}, {"no_proxy", ".vantorra.invalid"}}, kSecureVersionFile, direct},
        {{{"http_proxy", proxy}, {"no_proxy", "*.vantorra.invalid"}}, kVersionFile, direct},
        {{{"http_proxy", proxy}, {"no_proxy", "elsewhere.invalid, UPDATES.Vantorra.Invalid"}}, kVersionFile, direct},
        {{{"http_proxy", proxy}, {"no_proxy", "*"}}, kVersionFile, direct},
        {{{"http_proxy", proxy}, {"no_proxy", "elsewhere.invalid"}}, kVersionFile, http},
        {{{"http_proxy", proxy}, {"NO_PROXY", "vantorra.invalid"}}, kVersionFile, direct},
        {{{"http_proxy", proxy}}, "http://127.0.0.1:8000/versions/vantorra.txt", direct},
        {{{"http_proxy", proxy}}, "https://127.0.0.2/", direct},
        {{{"http_proxy", proxy}}, "http://localhost/", direct},
        {{{"http_proxy", proxy}}, "http://[::1]/", direct},
    };
    ProxyEnvironment environment;
    for (const Case& c : cases) {
        QByteArray setting = "no proxy";
        for (const auto& [name, value] : c.environment) setting += QByteArray(" ") + name + "=" + value;
        SCOPED_TRACE(std::string(c.url) + " with " + setting.toStdString());
        environment.Set(c.environment);
        const vt::Http::ProxyChoice choice = vt::Http::ProxyFor(QUrl(c.url));
        EXPECT_EQ(choice.unusable, QByteArray());
        const QNetworkProxy& chosen = choice.proxy;
        EXPECT_EQ(chosen.type(), c.type);
        if (c.type != direct) {
            EXPECT_EQ(chosen.hostName(), "127.0.0.1");
            EXPECT_EQ(chosen.port(), c.port);
        }
    }
}

// The user information runs to the last "@" before the host, as URL readers take it, so that a
// raw "@" in a password (or a user) needs no escaping; an escaped one is read as before.
TEST(ProxyForTest, UserAndPasswordRunToTheLastAtBeforeTheHost) {
    struct Case {
        QByteArray value;
        QString host;
        quint16 port;
        QString user;
        QString password;
        QNetworkProxy::ProxyType type = QNetworkProxy::HttpProxy;
    } cases[] = {
        {"http://dealer:p@ss@proxy.test:3128", "proxy.test", 3128, "dealer", "p@ss"},
        {"dealer:p@ss@proxy.test:3128", "proxy.test", 3128, "dealer", "p@ss"},
        {"http://dealer:p%40ss@proxy.test:3128", "proxy.test", 3128, "dealer", "p@ss"},
        {"http://de@ler:p@ss@proxy.test:3128", "proxy.test", 3128, "de@ler", "p@ss"},
        {"http://a@b@c:d@e:f@@proxy.test:3128/", "proxy.test", 3128, "a@b@c", "d@e:f@"},
        {"http://dealer:@proxy.test:3128", "proxy.test", 3128, "dealer", ""},
        {"http://dealer@proxy.test", "proxy.test", 8080, "dealer", ""},
        {"dealer:100%@proxy.test:3128?", "proxy.test", 3128, "dealer", "100%"},
        {"HTTP://Dealer:P@SS@Proxy.Test:3128", "proxy.test", 3128, "Dealer", "P@SS"},
        {"http://dealer:p@ss@[::1]:3128", "::1", 3128, "dealer", "p@ss"},
        {"http://[fd00::1]", "fd00::1", 8080, "", ""},
        {"http://dealer:p@ss@[fd00::1]", "fd00::1", 8080, "dealer", "p@ss"},
        {"http://dealer:p@ss@[fd00::1]/", "fd00::1", 8080, "dealer", "p@ss"},
        {"dealer:p@ss@[fd00::1]:65535", "fd00::1", 65535, "dealer", "p@ss"},
        {"socks5h://dealer:p@ss@proxy.test", "proxy.test", 1080, "dealer", "p@ss", QNetworkProxy::Socks5Proxy},
    };
    ProxyEnvironment environment;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        environment.Set({{"http_proxy", c.value}});
        const vt::Http::ProxyChoice choice = vt::Http::ProxyFor(QUrl::fromEncoded(kVersionFile));
        EXPECT_EQ(choice.unusable, QByteArray());
        EXPECT_EQ(choice.proxy.type(), c.type);
        EXPECT_EQ(choice.proxy.hostName(), c.host);
        EXPECT_EQ(choice.proxy.port(), c.port);
        EXPECT_EQ(choice.proxy.user(), c.user);
        EXPECT_EQ(choice.proxy.password(), c.password);
    }
}

class UnusableProxyTest : public GameTest {
protected:
    QByteArray Log() const { return vt::Files::Read(TempPath("app/VT Errors.log")).value_or(QByteArray()); }
};

// Sends the request and lets the event loop take one turn. Looking a name up or connecting takes
// turns of their own: an answer there already was given before either.
std::optional<vt::Http::Answer> answerWithinOneTurn(const QByteArray& address) {
    vt::Http::Request request;
    request.url = QUrl::fromEncoded(address);
    std::optional<vt::Http::Answer> answer;
    QObject owner;
    vt::Http::Send(request, {10000, kLargestBody}, [&](const vt::Http::Answer& got) { answer = got; }, &owner);
    QCoreApplication::processEvents();
    return answer;
}

// A proxy the user set that cannot be used is never gone round: the request ends at once with a
// proxy error, without the server's name looked up (here it would fail as a host not found), and
// the error log says which variable holds what, and which part of it cannot be read. A user and
// password in it stay out of the log, and so does any control character: each value makes one
// line of the log.
TEST_F(UnusableProxyTest, RequestEndsWithoutGoingRoundTheProxy) {
    RudeServer listening(RudeServer::Stall);  // a proxy it must not speak to
    const QByteArray port = QByteArray::number(QUrl(listening.Address()).port());
    const QByteArray noAddress = "\" is no proxy address: ";
    const QByteArray badPort = noAddress + "its port is not a number from 1 to 65535";
    struct Case {
        const char* variable;
        QByteArray value;
        QByteArray address;
        QByteArray logged;
    } cases[] = {
        {"http_proxy", "garbage", kVersionFile, "http_proxy \"garbage" + noAddress + "its port is missing"},
        {"HTTP_PROXY", "dealer:s3cret@garbage", kSecureVersionFile, "HTTP_PROXY \"garbage" + noAddress + "its port is missing"},
        {"http_proxy", "127.0.0.1:proxy", kVersionFile, "http_proxy \"127.0.0.1:proxy" + badPort},
        {"http_proxy", "http://127.0.0.1:99999", kVersionFile, "http_proxy \"http://127.0.0.1:99999" + badPort},
        {"http_proxy", "http://dealer:s3@cret@proxy.test:99999", kVersionFile, "http_proxy \"http://proxy.test:99999" + badPort},
        {"http_proxy", "dealer:s3@cret@proxy.test:31 28", kVersionFile, "http_proxy \"proxy.test:31 28" + badPort},
        {"http_proxy", "127.0.0.1:0", kVersionFile, "http_proxy \"127.0.0.1:0" + badPort},
        {"http_proxy", "127.0.0.1:65536", kVersionFile, "http_proxy \"127.0.0.1:65536" + badPort},
        // Two ports are no port, whichever of them was meant.
        {"http_proxy", "http://proxy.test:8080:3128", kVersionFile, "http_proxy \"http://proxy.test:8080:3128" + badPort},
        {"http_proxy", "proxy.test:8080:3128", kVersionFile, "http_proxy \"proxy.test:8080:3128" + badPort},
        {"http_proxy", "http://dealer:pw@proxy.test:1:2", kVersionFile, "http_proxy \"http://proxy.test:1:2" + badPort},
        {"https_proxy", "dealer:s3@cret@[fd00::1]:80:90/", kSecureVersionFile, "https_proxy \"[fd00::1]:80:90/" + badPort},
        // Without a scheme, a port written empty is a port missing.
        {"http_proxy", "proxy.test:", kVersionFile, "http_proxy \"proxy.test:" + noAddress + "its port is missing"},
        {"http_proxy", "proxy.test:/", kVersionFile, "http_proxy \"proxy.test:/" + noAddress + "its port is missing"},
        {"http_proxy", "http://[fd00::1:3128", kVersionFile, "http_proxy \"http://[fd00::1:3128" + noAddress + "its host cannot be read"},
        {"http_proxy", "http://", kVersionFile, "http_proxy \"http://" + noAddress + "its host is missing"},
        {"http_proxy", "http://dealer:s3@cret@:3128", kVersionFile, "http_proxy \"http://:3128" + noAddress + "its host is missing"},
        {"http_proxy", "dealer:s3cret@proxy test:3128", kVersionFile, "http_proxy \"proxy test:3128" + noAddress + "its host cannot be read"},
        {"http_proxy", "ht tp://dealer:s3@cret@proxy.test:3128", kVersionFile,
         "http_proxy \"ht tp://proxy.test:3128" + noAddress + "its scheme cannot be read"},
        {"http_proxy", "dealer:s3://cret@proxy.test:3128", kVersionFile,
         "http_proxy \"proxy.test:3128" + noAddress + "its scheme cannot be read"},
        {"http_proxy", "http://dealer:s3#cret@proxy.test:3128", kVersionFile,
         "http_proxy \"http://proxy.test:3128" + noAddress +
             "a \"/\", \"?\" or \"#\" stands before its last \"@\" (in a user or password, write them %2F, %3F, %23)"},
        {"http_proxy", "http://dealer:s3/cret@proxy.test:3128", kVersionFile,
         "http_proxy \"http://proxy.test:3128" + noAddress +
             "a \"/\", \"?\" or \"#\" stands before its last \"@\" (in a user or password, write them %2F, %3F, %23)"},
        {"http_proxy", "http://127.0.0.1:3128\n(Forged) line", kVersionFile,
         "http_proxy \"http://127.0.0.1:3128\\x0a(Forged) line" + badPort},
        {"http_proxy", "http://dealer:s3\x1b[2Jcret@proxy\x1b[2J\x7ftest\r:3128", kVersionFile,
         "http_proxy \"http://proxy\\x1b[2J\\x7ftest\\x0d:3128" + noAddress + "its host cannot be read"},
        {"http_proxy", "https://127.0.0.1:" + port, kVersionFile,
         "http_proxy \"https://127.0.0.1:" + port + "\" names a kind of proxy this program does not speak"},
        {"https_proxy", "socks4://dealer:s3@cret@127.0.0.1:" + port, kSecureVersionFile,
         "https_proxy \"socks4://127.0.0.1:" + port + "\" names a kind of proxy this program does not speak"},
    };
    ProxyEnvironment environment;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value.toStdString() + " for " + c.address.toStdString());
        environment.Set({{c.variable, c.value}});
        const QByteArray before = Log();
        const std::optional<vt::Http::Answer> answer = answerWithinOneTurn(c.address);
        EXPECT_TRUE(answer.has_value()) << "the request went on, looking a name up or connecting";
        EXPECT_FALSE(answer && answer->answered);
        EXPECT_EQ(answer.value_or(vt::Http::Answer{}).error, vt::Http::ProxyNotFound);
        const QByteArray added = Log().mid(before.size());
        EXPECT_TRUE(added.endsWith("(Http::ProxyFor) " + c.logged + "; the request was not sent\n")) << added.toStdString();
        EXPECT_EQ(added.count('\n'), 1);
        EXPECT_FALSE(std::any_of(added.begin(), added.end() - 1, [](char b) { return b >= 0 && (b < 0x20 || b == 0x7f); }))
            << "a control character reached the log";
        EXPECT_FALSE(added.contains("s3") || added.contains("cret") || added.contains("dealer"));
    }
    Pump(50);
    EXPECT_EQ(listening.requests, 0);
    EXPECT_EQ(listening.dropped, 0);

    // Addresses on this machine, and those no_proxy lists, still go direct.
    const QByteArray lines = Log();
    RudeServer local(RudeServer::Redirect, "/elsewhere");
    environment.Set({{"http_proxy", "garbage"}, {"https_proxy", "socks4://127.0.0.1:1080"}, {"no_proxy", "vantorra.invalid"}});
    EXPECT_EQ(fetch(local.Address().toLatin1() + "/versions/vantorra.txt").status, 302);
    for (const QByteArray& address : {kVersionFile, kSecureVersionFile}) {
        SCOPED_TRACE(address.toStdString());
        const vt::Http::ProxyChoice choice = vt::Http::ProxyFor(QUrl::fromEncoded(address));
        EXPECT_EQ(choice.proxy.type(), QNetworkProxy::NoProxy);
        EXPECT_EQ(choice.unusable, QByteArray());
    }
    EXPECT_EQ(Log(), lines);
}

// The proxy is asked for the whole address, the Host header still names the server, and the
// proxy's user and password go along when its address carries them, a raw "@" in the password
// with them.
TEST(HttpProxyTest, PlainProxyIsAskedForTheWholeAddress) {
    TestProxy proxy;
    proxy.Serve(kVersionFile, TestProxy::Page("99.5 http://127.0.0.1:9/v.tgz"));
    const QByteArray withoutScheme = proxy.Address("dealer:p@ss").mid(QByteArray("http://").size());
    struct Case {
        QByteArray address;
        QByteArray credentials;
    } cases[] = {
        {proxy.Address(), ""},
        {proxy.Address("dealer%40home:s3cret%3Apass"), "dealer@home:s3cret:pass"},
        {proxy.Address("dealer:p@ss"), "dealer:p@ss"},
        {withoutScheme, "dealer:p@ss"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        proxy.heads.clear();
        ProxyEnvironment environment({{"http_proxy", c.address}});
        const vt::Http::Answer answer = fetch(kVersionFile);
        EXPECT_TRUE(answer.answered);
        EXPECT_EQ(answer.body, "99.5 http://127.0.0.1:9/v.tgz");
        ASSERT_EQ(proxy.RequestLines(), QStringList{"GET " + kVersionFile + " HTTP/1.1"});
        EXPECT_EQ(TestProxy::Header(proxy.heads[0], "Host"), "updates.vantorra.invalid");
        EXPECT_EQ(TestProxy::Header(proxy.heads[0], "Proxy-Authorization"),
                  c.credentials.isEmpty() ? QByteArray() : "Basic " + c.credentials.toBase64());
    }
}

// An answer the proxy ends by closing the connection, without a length, is the whole page; one it
// cuts short (in its head, before the length it gave, or within a chunk) is a connection closed
// early, and no proxy's failure, since the proxy had begun to answer.
TEST(HttpProxyTest, ProxysCloseEndsItsAnswer) {
    const QByteArray body = QByteArray("99.5 http://127.0.0.1:9/v.tgz\n").repeated(100);
    struct Case {
        QByteArray answer;
        bool answered;
        int error;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body, true, vt::Http::NoError},
        {"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n", true, vt::Http::NoError},
        {"HTTP/1.1 200 OK\r\nContent-Type: text/pl", false, vt::Http::RemoteHostClosed},
        {"HTTP/1.1 200 OK\r\nContent-Length: 4000\r\n\r\n" + body, false, vt::Http::RemoteHostClosed},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nfa0\r\n" + body, false, vt::Http::RemoteHostClosed},
    };
    TestProxy proxy;
    ProxyEnvironment environment({{"http_proxy", proxy.Address()}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.left(60).toStdString());
        proxy.Serve(kVersionFile, c.answer);
        const vt::Http::Answer answer = fetch(kVersionFile);
        EXPECT_EQ(answer.answered, c.answered);
        EXPECT_EQ(answer.error, c.error);
        EXPECT_EQ(answer.status, c.answered ? 200 : 0);
        EXPECT_EQ(answer.body, c.answered ? c.answer.mid(c.answer.indexOf("\r\n\r\n") + 4) : QByteArray());
        EXPECT_FALSE(answer.tooLarge);
    }
}

// https goes through a CONNECT tunnel, and TLS inside it is checked against the server's own
// name: a certificate that names the proxy's address instead is refused. The proxy's password
// goes to the proxy only.
TEST(HttpProxyTest, HttpsGoesThroughATunnelToTheServerItself) {
    TrustScope trust;
    TestProxy proxy;
    ProxyEnvironment environment({{"https_proxy", proxy.Address("dealer:s3cret")}});
    TlsPageServer named("named-server", "99.5 https://127.0.0.1:9/v.tgz");
    proxy.tunnelPort = named.Port();
    vt::Http::Answer answer = fetch(kSecureVersionFile);
    EXPECT_TRUE(answer.answered) << answer.error;
    EXPECT_EQ(answer.body, "99.5 https://127.0.0.1:9/v.tgz");
    ASSERT_EQ(proxy.RequestLines(), QStringList{"CONNECT updates.vantorra.invalid:443 HTTP/1.1"});
    EXPECT_EQ(TestProxy::Header(proxy.heads[0], "Host"), "updates.vantorra.invalid:443");
    EXPECT_EQ(TestProxy::Header(proxy.heads[0], "Proxy-Authorization"), "Basic " + QByteArray("dealer:s3cret").toBase64());
    ASSERT_EQ(named.heads.size(), 1);
    EXPECT_TRUE(named.heads[0].startsWith("GET /versions/vantorra.txt HTTP/1.1\r\n")) << named.heads[0].toStdString();
    EXPECT_EQ(TestProxy::Header(named.heads[0], "Host"), "updates.vantorra.invalid");
    EXPECT_EQ(TestProxy::Header(named.heads[0], "Proxy-Authorization"), QByteArray());

    TlsPageServer proxysName("test-server", "99.5 https://127.0.0.1:9/v.tgz");
    proxy.tunnelPort = proxysName.Port();
    answer = fetch(kSecureVersionFile);
    EXPECT_FALSE(answer.answered);
    EXPECT_EQ(answer.error, vt::Http::SslHandshakeFailed);
    EXPECT_TRUE(proxysName.heads.isEmpty());
}

// A proxy's refusal ends the request. For http a 502 stands for the server's own answer, as the
// proxy is the one that fetches it; refusing a tunnel, the proxy leaves nothing to read.
TEST(HttpProxyTest, RefusalEndsTheRequest) {
    struct Case {
        QByteArray address;
        QByteArray refusal;
        bool answered;
        int status;
        int error;
    } cases[] = {
        {kVersionFile, "407 Proxy Authentication Required", false, 0, vt::Http::ProxyAuthenticationRequired},
        {kVersionFile, "502 Bad Gateway", true, 502, vt::Http::NoError},
        {kSecureVersionFile, "407 Proxy Authentication Required", false, 0, vt::Http::ProxyAuthenticationRequired},
        {kSecureVersionFile, "502 Bad Gateway", false, 0, vt::Http::UnknownProxyError},
    };
    TestProxy proxy;
    ProxyEnvironment environment({{"http_proxy", proxy.Address()}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString() + ", " + c.refusal.toStdString());
        proxy.refusal = c.refusal;
        const vt::Http::Answer answer = fetch(c.address);
        EXPECT_EQ(answer.answered, c.answered);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.error, c.error);
    }

    QByteArray closedPort;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = "http://127.0.0.1:" + QByteArray::number(probe.serverPort());
    }
    environment.Set({{"http_proxy", closedPort}});
    for (const QByteArray& address : {kVersionFile, kSecureVersionFile}) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_EQ(fetch(address).error, vt::Http::ProxyConnectionRefused);
    }
}

// Through SOCKS5 the server's name goes to the proxy, and the request is the one the server itself
// would be sent, over TLS checked against the server's name for https.
TEST(HttpProxyTest, Socks5LeadsToTheServer) {
    TrustScope trust;
    TestProxy socks(TestProxy::Socks5);
    ProxyEnvironment environment({{"http_proxy", socks.Address()}});
    TestProxy web;  // asked as a web server, by path
    web.Serve("/versions/vantorra.txt", TestProxy::Page("99.5 plain"));
    TlsPageServer named("named-server", "99.5 secure");
    struct Case {
        QByteArray address;
        quint16 port;
        QByteArray body;
        QByteArray tunnel;
    } cases[] = {
        {kVersionFile, web.Port(), "99.5 plain", "CONNECT updates.vantorra.invalid:80"},
        {kSecureVersionFile, named.Port(), "99.5 secure", "CONNECT updates.vantorra.invalid:443"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        socks.heads.clear();
        socks.tunnelPort = c.port;
        const vt::Http::Answer answer = fetch(c.address);
        EXPECT_EQ(answer.error, vt::Http::NoError);
        EXPECT_EQ(answer.body, c.body);
        EXPECT_EQ(socks.RequestLines(), QStringList{c.tunnel});
    }
    EXPECT_EQ(web.RequestLines(), QStringList{"GET /versions/vantorra.txt HTTP/1.1"});
    ASSERT_EQ(named.heads.size(), 1);
    EXPECT_TRUE(named.heads[0].startsWith("GET /versions/vantorra.txt HTTP/1.1\r\n"));
}

// A proxy that stalls, trickles, floods or hangs up, for a page or a tunnel, ends the request as
// a server that does: at the limit or as soon as its answer is past the caps, the connection
// closed, a bounded part of what it sent read; hanging up unanswered, with the proxy's own error.
// Bytes that follow its consent to a tunnel are no TLS. The limit is generous beside what each
// proxy does before it misbehaves (take the request), so that a loaded machine gets that far; the
// requests run side by side, so that the test waits for it only once.
TEST(HttpProxyTest, ProxyThatMisbehavesEndsTheRequestInBounds) {
    const int limitMs = 4000;
    struct Case {
        RudeServer::Manner manner;
        QByteArray address;
        bool answered;
        int error;
    } cases[] = {
        {RudeServer::Stall, kVersionFile, false, vt::Http::Timeout},
        {RudeServer::Stall, kSecureVersionFile, false, vt::Http::Timeout},
        {RudeServer::Trickle, kVersionFile, false, vt::Http::Timeout},
        {RudeServer::Trickle, kSecureVersionFile, false, vt::Http::SslHandshakeFailed},
        {RudeServer::Flood, kVersionFile, true, vt::Http::NoError},
        {RudeServer::Flood, kSecureVersionFile, false, vt::Http::SslHandshakeFailed},
        {RudeServer::EndlessHeaderLine, kVersionFile, false, vt::Http::ProtocolFailure},
        {RudeServer::EndlessHeaderLine, kSecureVersionFile, false, vt::Http::ProtocolFailure},
        {RudeServer::EndlessHeaderLines, kVersionFile, false, vt::Http::ProtocolFailure},
        {RudeServer::EndlessHeaderLines, kSecureVersionFile, false, vt::Http::ProtocolFailure},
        {RudeServer::HangUp, kVersionFile, false, vt::Http::ProxyConnectionClosed},
        {RudeServer::HangUp, kSecureVersionFile, false, vt::Http::ProxyConnectionClosed},
    };
    struct Run {
        std::unique_ptr<RudeServer> proxy;
        QElapsedTimer clock;
        qint64 took = 0;
        std::optional<vt::Http::Answer> answer;
    };
    std::vector<Run> runs(std::size(cases));
    ProxyEnvironment environment;
    QObject owner;
    for (size_t i = 0; i < runs.size(); ++i) {
        Run& run = runs[i];
        run.proxy = std::make_unique<RudeServer>(cases[i].manner);
        // Read as the request starts.
        environment.Set({{"http_proxy", run.proxy->Address().toLatin1()}});
        vt::Http::Request request;
        request.url = QUrl::fromEncoded(cases[i].address);
        run.clock.start();
        vt::Http::Send(request, {limitMs, kLargestBody}, [&run](const vt::Http::Answer& got) {
            run.answer = got;
            run.took = run.clock.elapsed();
        }, &owner);
    }
    const auto allEnded = [&runs] {
        return std::all_of(runs.begin(), runs.end(), [](const Run& run) { return run.answer.has_value(); });
    };
    ASSERT_TRUE(QTest::qWaitFor(allEnded, 10 * limitMs)) << "a request never ended";
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        const Run& run = runs[i];
        SCOPED_TRACE(std::to_string(c.manner) + " " + c.address.toStdString());
        EXPECT_EQ(run.answer->answered, c.answered);
        EXPECT_EQ(run.answer->error, c.error);
        EXPECT_EQ(run.answer->tooLarge, c.answered);
        EXPECT_LE(run.answer->body.size(), kLargestBody);
        if (c.error == vt::Http::Timeout) {
            EXPECT_GE(run.took, limitMs * 9 / 10);
        }
        EXPECT_EQ(run.proxy->requests, 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.proxy->dropped == 1; }, 10000)) << "the connection is still open";
        EXPECT_LT(run.proxy->bytesSent, 16 * 1024 * 1024);
    }
}

// A redirect asks anew which way its address goes (here from the http proxy to a tunnel through
// the https one), and is still followed only on the same host.
TEST(HttpProxyTest, RedirectTakesTheWayOfItsOwnAddress) {
    TrustScope trust;
    TestProxy plain;
    TestProxy tunnels;
    TlsPageServer named("named-server", "99.5 https://127.0.0.1:9/v.tgz");
    tunnels.tunnelPort = named.Port();
    ProxyEnvironment environment({{"http_proxy", plain.Address()}, {"https_proxy", tunnels.Address()}});
    plain.Serve(kVersionFile, "HTTP/1.1 301 Moved Permanently\r\nLocation: " + kSecureVersionFile +
                                  "\r\nContent-Length: 0\r\n\r\n");
    vt::Http::Answer answer = fetch(kVersionFile);
    EXPECT_EQ(answer.body, "99.5 https://127.0.0.1:9/v.tgz");
    EXPECT_EQ(plain.RequestLines(), QStringList{"GET " + kVersionFile + " HTTP/1.1"});
    EXPECT_EQ(tunnels.RequestLines(), QStringList{"CONNECT updates.vantorra.invalid:443 HTTP/1.1"});

    plain.heads.clear();
    plain.Serve(kVersionFile, "HTTP/1.1 302 Found\r\nLocation: http://elsewhere.invalid/versions/vantorra.txt\r\n"
                              "Content-Length: 0\r\n\r\n");
    answer = fetch(kVersionFile);
    EXPECT_TRUE(answer.answered);
    EXPECT_EQ(answer.status, 302);
    EXPECT_EQ(plain.RequestLines(), QStringList{"GET " + kVersionFile + " HTTP/1.1"});
}

}  // namespace
