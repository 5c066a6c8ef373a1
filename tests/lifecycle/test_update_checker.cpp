#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <algorithm>
#include <memory>

#include "core/Preferences.h"
#include "lifecycle/UpdateChecker.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "support/LocaleScope.h"
#include "support/ProxyEnvironment.h"
#include "support/RudeServer.h"
#include "support/TestEnv.h"
#include "support/TestProxy.h"

namespace {

const QString kCurrent = VANTORRA_SHORT_VERSION;
const QString kDownload = "http://127.0.0.1:9/download/vantorra-99.5.tar.gz";
const QString kProductSite = "http://www.vantorra.example/";

// Serves one fixed answer to every request and remembers the request lines it was sent.
class VersionServer : public QObject {
public:
    VersionServer() {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    void Serve(const QByteArray& body, const QByteArray& status = "200 OK") {
        body_ = body;
        status_ = status;
    }
    QString Address() const { return "http://127.0.0.1:" + QString::number(server_.serverPort()); }
    QStringList requests;

private:
    void answer(QTcpSocket* socket) {
        QByteArray& received = pending_[socket];
        received += socket->readAll();
        if (!received.contains("\r\n\r\n")) return;
        requests << QString::fromLatin1(received.left(received.indexOf("\r\n")));
        pending_.remove(socket);
        socket->write("HTTP/1.1 " + status_ + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                      QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QByteArray body_;
    QByteArray status_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

class UpdateCheckerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Only the local server is ever asked, whatever proxy the machine is set up with.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        Preferences::Reset();
        UseServer(server_.Address());
    }

    void UseServer(const QString& address) { Preferences::SavePref("updateServer", vt::S(address)); }

    // Runs one check as the application starts it and waits until the checker has gone.
    void Check(bool showNegativeResult) {
        auto* checker = new UpdateChecker();
        checker->ShowNegativeResult = showNegativeResult;
        QPointer<UpdateChecker> alive(checker);
        checker->Get(vt::Q(Config::Get(Config::kUpdateServer)) + "/versions/vantorra.txt");
        QElapsedTimer clock;
        clock.start();
        while (alive && clock.elapsed() < 10000) Pump(1);
        ASSERT_FALSE(alive) << "the checker should delete itself once its answer is handled";
    }

    std::vector<Shown> Questions() const { return responder_->OfKind(Shown::Question); }

    VersionServer server_;
};

TEST_F(UpdateCheckerTest, AsksForTheVersionFileOfTheUpdateServer) {
    server_.Serve(kCurrent.toUtf8() + " " + kDownload.toUtf8());
    Check(false);
    EXPECT_EQ(server_.requests, QStringList{"GET /versions/vantorra.txt HTTP/1.1"});
}

TEST_F(UpdateCheckerTest, NewerVersionOffersTheDownload) {
    server_.Serve("99.5 " + kDownload.toUtf8() + " more words");
    responder_->answers = {1};
    Check(false);

    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0].message,
              "There is a new version of Vantorra (99.5) available as a free download. Would you like to download it "
              "now?");
    // A question of its own: the question icon, and the program's name where a title would be.
    EXPECT_EQ(Questions()[0].icon, vt::Icon::Question);
    EXPECT_TRUE(Questions()[0].title.isEmpty());
    EXPECT_TRUE(Questions()[0].explanation.isEmpty());
    EXPECT_EQ(responder_->opened, std::vector<QUrl>{QUrl(kDownload)});
}

TEST_F(UpdateCheckerTest, OtherAnswersToTheOffer) {
    struct Case {
        int answer;
        std::vector<QUrl> opened;
    } cases[] = {
        {2, {QUrl(kProductSite)}},  // View Website
        {3, {}},                    // No, Thanks
        {0, {}},                    // dialog dismissed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        responder_->opened.clear();
        server_.Serve("99.5 " + kDownload.toUtf8());
        responder_->answers = {c.answer};
        Check(false);
        EXPECT_EQ(responder_->opened, c.opened);
    }
}

// The version file ends with a line break; it is not part of the address.
TEST_F(UpdateCheckerTest, LineEndAfterTheAddressIsNotPartOfIt) {
    server_.Serve("99.5 " + kDownload.toUtf8() + "\r\n");
    responder_->answers = {1};
    Check(false);
    EXPECT_EQ(responder_->opened, std::vector<QUrl>{QUrl(kDownload)});
}

TEST_F(UpdateCheckerTest, SameOrOlderVersionSpeaksOnlyWhenAsked) {
    const QByteArray sameWithPatch = kCurrent.toUtf8() + ".9";  // only one decimal point is read
    for (const QByteArray& version : {kCurrent.toUtf8(), sameWithPatch, QByteArray("0.9"), QByteArray("0")}) {
        SCOPED_TRACE(version.toStdString());
        server_.Serve(version + " " + kDownload.toUtf8());

        responder_->shown.clear();
        Check(false);
        EXPECT_TRUE(responder_->shown.empty());

        Check(true);
        ASSERT_EQ(Questions().size(), 1u);
        EXPECT_EQ(Questions()[0].message, "No updates available");
        EXPECT_EQ(Questions()[0].explanation, "You are using the latest version of Vantorra");
        EXPECT_EQ(Questions()[0].icon, vt::Icon::Note);
        EXPECT_TRUE(responder_->opened.empty());
    }
}

TEST_F(UpdateCheckerTest, PageThatIsNoVersionFileReadsAsNoNewVersion) {
    server_.Serve("<html><body>Not Found</body></html>", "404 Not Found");
    Check(false);
    EXPECT_TRUE(responder_->shown.empty());
    Check(true);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0].message, "No updates available");
}

TEST_F(UpdateCheckerTest, ServerThatCannotBeReachedShowsNothing) {
    QString closedPort;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = "http://127.0.0.1:" + QString::number(probe.serverPort());
    }
    UseServer(closedPort);
    Check(false);
    Check(true);
    EXPECT_TRUE(responder_->shown.empty());
}

// A server that takes the request and never finishes its answer, or drags its head out without
// end, fails the check like a lost connection: the checker goes within its limit, the connection
// is closed, no more than a bounded part of what was sent is read, and nothing is shown, also
// from the menu. The limit is generous beside what each server does before it misbehaves (take
// the request), so that a loaded machine gets that far; the checks run side by side, so that the
// test waits for it only once.
TEST_F(UpdateCheckerTest, ServerThatMisbehavesFailsTheCheckInTime) {
    Preferences::SavePref("requestTimeout", "4");
    std::vector<std::unique_ptr<RudeServer>> servers;
    std::vector<QPointer<UpdateChecker>> checkers;
    for (RudeServer::Manner manner :
         {RudeServer::Stall, RudeServer::Trickle, RudeServer::EndlessHeaderLine, RudeServer::EndlessHeaderLines}) {
        servers.push_back(std::make_unique<RudeServer>(manner));
        for (bool showNegativeResult : {false, true}) {
            auto* checker = new UpdateChecker();
            checker->ShowNegativeResult = showNegativeResult;
            checker->Get(servers.back()->Address() + "/versions/vantorra.txt");
            checkers.emplace_back(checker);
        }
    }
    const auto anyAlive = [&checkers] {
        return std::any_of(checkers.begin(), checkers.end(), [](const QPointer<UpdateChecker>& c) { return !c.isNull(); });
    };
    QElapsedTimer clock;
    clock.start();
    while (anyAlive() && clock.elapsed() < Config::RequestTimeoutMs() + 10000) Pump(1);
    ASSERT_FALSE(anyAlive()) << "a checker outlived its limit";
    for (const auto& rude : servers) {
        SCOPED_TRACE(rude->Address().toStdString());
        EXPECT_EQ(rude->requests, 2);
        EXPECT_TRUE(QTest::qWaitFor([&] { return rude->dropped == 2; }, 10000)) << "a connection is still open";
        EXPECT_LT(rude->bytesSent, 16 * 1024 * 1024);
    }
    EXPECT_TRUE(responder_->shown.empty());
}

// A version file is one short line: a reply far longer names no version, and is not read on.
TEST_F(UpdateCheckerTest, FloodOfDataIsCutShortAndReadsAsNoNewVersion) {
    RudeServer rude(RudeServer::Flood);
    UseServer(rude.Address());
    Check(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rude.dropped == 1; }, 10000));
    EXPECT_LT(rude.bytesSent, 16 * 1024 * 1024);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0].message, "No updates available");
}

// An error page past the cap is an answer all the same: asked for, the check says there is no
// newer version; at start-up it stays silent. A version file of exactly the cap is read.
TEST_F(UpdateCheckerTest, RepliesAtAndPastTheCap) {
    const QByteArray errorPage = "99.5 " + QByteArray(6 * 1024, 'x');
    server_.Serve(errorPage, "503 Service Unavailable");
    Check(false);
    EXPECT_TRUE(responder_->shown.empty());
    Check(true);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0].message, "No updates available");

    responder_->shown.clear();
    const QByteArray atTheCap = "99.5 " + kDownload.toUtf8() + " ";
    server_.Serve(atTheCap + QByteArray(UpdateChecker::kLargestVersionFile - atTheCap.size(), 'x'));
    responder_->answers = {1};
    Check(false);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_TRUE(Questions()[0].message.startsWith("There is a new version of Vantorra (99.5)"));
}

// A redirect on the update server's own host is followed; one to another host is an answer that
// names no version, and that host is never asked.
TEST_F(UpdateCheckerTest, RedirectIsFollowedOnlyOnTheSameHost) {
    server_.Serve("99.5 " + kDownload.toUtf8());
    RudeServer sameHost(RudeServer::Redirect, server_.Address().toUtf8() + "/versions/vantorra.txt");
    UseServer(sameHost.Address());
    responder_->answers = {3};
    Check(false);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_TRUE(Questions()[0].message.startsWith("There is a new version of Vantorra (99.5)"));

    responder_->shown.clear();
    RudeServer otherHost(RudeServer::Stall, QByteArray(), QHostAddress("127.0.0.2"));
    ASSERT_TRUE(otherHost.Listening());
    RudeServer elsewhere(RudeServer::Redirect, otherHost.Address().toUtf8() + "/versions/vantorra.txt");
    UseServer(elsewhere.Address());
    Check(true);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0].message, "No updates available");
    EXPECT_EQ(otherHost.requests, 0);

    // A server that sends the check round in a circle is followed a few times, then taken at its word.
    responder_->shown.clear();
    RudeServer circle(RudeServer::Redirect, "/versions/vantorra.txt");
    UseServer(circle.Address());
    Check(true);
    EXPECT_EQ(circle.requests, 4);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0].message, "No updates available");
}

// Behind a proxy the check asks the proxy for the version file's whole address and reads the
// version it returns; the update server on this machine is still asked directly.
TEST_F(UpdateCheckerTest, ProxyIsAskedForTheVersionFile) {
    TestProxy proxy;
    proxy.Serve("http://updates.vantorra.invalid/versions/vantorra.txt", TestProxy::Page("99.5 " + kDownload.toUtf8()));
    ProxyEnvironment environment({{"http_proxy", proxy.Address()}});
    UseServer("http://updates.vantorra.invalid");
    responder_->answers = {1};
    Check(false);
    EXPECT_EQ(proxy.RequestLines(), QStringList{"GET http://updates.vantorra.invalid/versions/vantorra.txt HTTP/1.1"})
        << proxy.RequestLines().join(" | ").toStdString();
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_TRUE(Questions()[0].message.startsWith("There is a new version of Vantorra (99.5)"));
    EXPECT_EQ(responder_->opened, std::vector<QUrl>{QUrl(kDownload)});

    responder_->shown.clear();
    server_.Serve(kCurrent.toUtf8() + " " + kDownload.toUtf8());
    UseServer(server_.Address());
    Check(true);
    EXPECT_EQ(server_.requests, QStringList{"GET /versions/vantorra.txt HTTP/1.1"});
    EXPECT_EQ(proxy.heads.size(), 1);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0].message, "No updates available");
}

// A proxy set that this program cannot read fails the check, as silent as a lost connection, but
// the log says why; the update server is not asked round it.
TEST_F(UpdateCheckerTest, ProxyThatCannotBeReadIsNotedInTheLog) {
    ProxyEnvironment environment({{"http_proxy", QByteArray("garbage")}});
    UseServer("http://updates.vantorra.invalid");
    Check(true);
    EXPECT_TRUE(responder_->shown.empty());
    const QByteArray log = vt::Files::Read(TempPath("app/VT Errors.log")).value_or(QByteArray());
    EXPECT_TRUE(log.endsWith("(Http::ProxyFor) http_proxy \"garbage\" is no proxy address: its port is missing; the request was not sent\n"))
        << log.toStdString();
}

TEST(VersionFileTest, ReadsTheVersionAndTheAddress) {
    struct Case {
        QByteArray body;
        double version;
        std::string address;
    } cases[] = {
        {"5.4 http://127.0.0.1/v.tgz more", 5.4, "http://127.0.0.1/v.tgz"},
        {"5.3.2 http://127.0.0.1/v.tgz\r\n", 5.3, "http://127.0.0.1/v.tgz\r\n"},
        {"<html>", 0, ""},
        {"", 0, ""},
        {" 7", 0, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        const UpdateChecker::VersionFile file = UpdateChecker::ParseVersionFile(c.body);
        EXPECT_DOUBLE_EQ(file.version, c.version);
        EXPECT_EQ(file.downloadAddress, c.address);
    }
}

// What a server sends must never open a local file or run a script on the player's machine; the
// download is then looked for on the product's own site.
TEST_F(UpdateCheckerTest, OnlyWebAddressesAreOpened) {
    for (const char* address : {"javascript:alert(1)", "file:///etc/passwd", "ftp://127.0.0.1/vantorra.tar.gz",
                                "vantorra.tar.gz", "http://", ""}) {
        SCOPED_TRACE(address);
        responder_->opened.clear();
        server_.Serve(QByteArray("99.5 ") + address);
        responder_->answers = {1};
        Check(false);
        EXPECT_EQ(responder_->opened, std::vector<QUrl>{QUrl(kProductSite)});
    }
}

TEST_F(UpdateCheckerTest, HttpsDownloadIsOpened) {
    server_.Serve("99.5 https://127.0.0.1/vantorra.tar.gz");
    responder_->answers = {1};
    Check(false);
    EXPECT_EQ(responder_->opened, std::vector<QUrl>{QUrl("https://127.0.0.1/vantorra.tar.gz")});
}

}  // namespace

TEST_F(UpdateCheckerTest, AVersionOneTenthNewerIsSeenUnderEveryLocale) {
    for (const char* name : {"de_DE.UTF-8", "tr_TR.UTF-8"}) {
        SCOPED_TRACE(name);
        LocaleScope locale(name);
        ASSERT_TRUE(locale.Active()) << name << " is not installed (scripts/deps.sh makes it)";
        server_.Serve("1.3 " + kDownload.toUtf8());
        responder_->shown.clear();
        responder_->answers = {0};
        Check(false);
        ASSERT_EQ(Questions().size(), 1u);
        EXPECT_TRUE(Questions()[0].message.startsWith("There is a new version of Vantorra (1.3) available"));
    }
}
