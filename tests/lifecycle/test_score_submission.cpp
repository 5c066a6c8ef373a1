// Submitting a table entry to the score server: what is sent (and where), the scrambled score
// record, each of the server's answers, and the cases where nothing may be sent at all.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QNetworkProxy>
#include <QPointer>
#include <QPushButton>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <set>

#include "core/PopupMenu.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/HighSave.h"
#include "core/Preferences.h"
#include "lifecycle/HighScores.h"
#include "lifecycle/ScoreSubmission.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "support/ProxyEnvironment.h"
#include "support/RudeServer.h"
#include "support/TestEnv.h"
#include "support/TestProxy.h"
#include "support/TestTls.h"

namespace {

// The space and the ampersand show up encoded in the form body as + and %26, which proves the
// password is form-encoded.
const char* kPassword = "s3cret pass&more";

// One request as the test server parsed it: the request line, each header under its lower-cased
// name, and a body cut to Content-Length.
struct Request {
    QByteArray line;
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
};

// The score server, on this machine only: answers every request with one fixed body and keeps
// every request it was sent. With a TLS configuration it speaks HTTPS.
class ScoreServer : public QObject {
public:
    // Picks a QSslServer when a TLS configuration is given and a plain QTcpServer otherwise, and
    // listens on localhost at a port the system chooses. Each accepted socket feeds receive on
    // every readyRead and is deleted once it disconnects.
    explicit ScoreServer(const std::optional<QSslConfiguration>& tls = std::nullopt)
        : server_(tls ? new QSslServer(this) : new QTcpServer(this)), scheme_(tls ? "https" : "http") {
        if (tls) static_cast<QSslServer*>(server_)->setSslConfiguration(*tls);
        server_->listen(QHostAddress::LocalHost);
        connect(server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { receive(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    // The body set here is used for every later answer; status can be changed directly between
    // cases.
    void Serve(const QByteArray& body) { body_ = body; }
    QByteArray status = "200 OK";
    QString Address() const { return scheme_ + "://127.0.0.1:" + QString::number(server_->serverPort()); }
    std::vector<Request> requests;
    // While held, requests wait for Release, which answers them in the order they came.
    bool hold = false;
    // Sockets whose QPointer became null after being deleted are skipped; the others get the
    // current status and body.
    void Release() {
        for (QTcpSocket* socket : held_) {
            if (socket) answer(socket);
        }
        held_.clear();
    }
    // Held requests whose client has hung up.
    int HeldAndDropped() const {
        // Counts held requests whose socket is deleted or no longer connected; the tests use this
        // to see that the client abandoned a request.
        return static_cast<int>(std::count_if(held_.begin(), held_.end(), [](const QPointer<QTcpSocket>& socket) {
            return !socket || socket->state() != QAbstractSocket::ConnectedState;
        }));
    }

private:
    // Bytes pile up per socket until the blank line ending the head arrives, and then until
    // Content-Length body bytes follow it. Only then is the request recorded, and it is then held
    // or answered. For example, with the head ending at offset 120 and Content-Length 55, it waits
    // for 120 + 4 + 55 = 179 bytes.
    void receive(QTcpSocket* socket) {
        QByteArray& received = pending_[socket];
        received += socket->readAll();
        const int headerEnd = received.indexOf("\r\n\r\n");
        if (headerEnd < 0) return;
        Request request;
        // Lines are split on '\n' and trimmed, so the '\r' of each CRLF is removed.
        const QList<QByteArray> lines = received.left(headerEnd).split('\n');
        request.line = lines.first().trimmed();
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        // Without a Content-Length header the value is empty, toInt gives 0, and the body is
        // empty.
        const int length = request.headers.value("content-length").toInt();
        if (received.size() < headerEnd + 4 + length) return;
        request.body = received.mid(headerEnd + 4, length);
        requests.push_back(request);
        // The buffer is dropped once a whole request has been taken from it.
        pending_.remove(socket);
        if (hold) {
            held_.push_back(socket);
            return;
        }
        answer(socket);
    }

    // Always sends the current status, a Content-Length that matches the body and Connection:
    // close, then disconnects, so each connection carries one request.
    void answer(QTcpSocket* socket) {
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                      QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
        socket->disconnectFromHost();
    }

    QTcpServer* server_;
    QString scheme_;
    // This default reply is used by any test that never calls Serve.
    QByteArray body_ = "SUCCESS 0";
    QHash<QTcpSocket*, QByteArray> pending_;
    // QPointer entries turn null when a disconnected socket is deleted through deleteLater.
    std::vector<QPointer<QTcpSocket>> held_;
};

// Pumps events until done holds or 5000 ms have passed, then checks done one more time, so a
// condition met at the very end still counts.
bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) Pump(1);
    return done();
}

// The score's digits as the record carries them between its two separators.
std::string digitsOf(const std::string& record) {
    // The separator occurs twice. Each letter between the two is mapped back to its index in
    // kDigitLetters, so the letter at index 7 reads as '7'.
    const size_t first = record.find(ScoreRecord::kSeparator);
    const size_t second = record.find(ScoreRecord::kSeparator, first + 1);
    std::string digits;
    const std::string letters = ScoreRecord::kDigitLetters;
    for (char c : record.substr(first + 1, second - first - 1)) digits += static_cast<char>('0' + letters.find(c));
    return digits;
}

// Each test gets no proxy, a copy of the bundle (the error log lives beside it), fresh preferences
// and high tables, a productSite that points at the local server, a dealer login and password, and
// then a new HighScores window.
class ScoreSubmissionTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Only the local server is ever asked, whatever proxy the machine is set up with.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        bundle_ = UseBundleCopy();
        Preferences::Reset();
        HighSave::CreateNewHighs();
        Preferences::SavePref("productSite", vt::S(server_.Address()));
        Preferences::SavePref("dealerLogin", "ace dealer");
        // The password is stored encrypted with the configured key, and the form bodies checked
        // below carry it in plain form, so it is decrypted before sending.
        Preferences::SavePref("dealerPass", Engine::encrypter(kPassword, Config::Get(Config::kPasswordKey)));
        window_ = new HighScores();
    }

    // Ranks are 1-based and list indices are 0-based, so rank 3 selects index 2. PushButton1 is
    // the button that starts a submission.
    void submitRank(int rank) {
        window_->highbox->SetListIndex(rank - 1);
        window_->PushButton1->click();
    }

    // Submits the first entry and waits for the answer to be handled.
    void submitAndAnswer(const QByteArray& body) {
        // The counts and log are taken before the click. The wait ends when a new request has
        // arrived and the answer has been handled, either by showing something or by writing to
        // the log.
        server_.Serve(body);
        const size_t before = server_.requests.size();
        const size_t shownBefore = responder_->shown.size();
        const QByteArray logBefore = log();
        submitRank(1);
        ASSERT_TRUE(waitUntil([&] {
            return server_.requests.size() > before &&
                   (responder_->shown.size() > shownBefore || log() != logBefore);
        }));
    }

    QByteArray log() const {
        // The log file sits in the directory of the bundle copy; a missing file reads as empty.
        return vt::Files::Read(QFileInfo(bundle_).absolutePath() + "/VT Errors.log").value_or(QByteArray());
    }

    ScoreServer server_;
    QString bundle_;
    QPointer<HighScores> window_;
};

TEST_F(ScoreSubmissionTest, SendsTheFormAndTheStoredScoreOfTheSelectedRank) {
    // List index 1 gives days=30 in the body below, while the untouched default gives days=15.
    window_->daypop->SetListIndex(1);
    // The stored table changed since the list was drawn: the score sent is the stored one.
    HighSave::HighNames = HighSave::kDefaultNames;
    // Rank 3 is now 8765, while the list drawn earlier still shows the old table.
    HighSave::TheHighScores = "10000,9000,8765,7000,6000,5000,4000,3000,2000,1000";
    HighSave::WriteHighs(30, false);
    submitAndAnswer("SUCCESS 0");

    ASSERT_EQ(server_.requests.size(), 1u);
    const Request& sent = server_.requests[0];
    EXPECT_EQ(sent.line, "POST /dealer/high_submit.php HTTP/1.1");
    EXPECT_EQ(sent.headers.value("host"), server_.Address().mid(7).toUtf8());
    EXPECT_EQ(sent.headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(sent.headers.value("user-agent"), QByteArray("Vantorra/") + VANTORRA_SHORT_VERSION);
    EXPECT_EQ(sent.body, "login=ace+dealer&pass=s3cret+pass%26more&days=30&mode=0");
    EXPECT_EQ(responder_->AlertTexts(), QStringList{"Thanks for your high submission. Unfortunately, your high did not make the tables."});
    EXPECT_TRUE(window_->isVisible());

    // Rank 3 is what was asked for, though the list still showed 8000.
    server_.requests.clear();
    submitRank(3);
    ASSERT_TRUE(waitUntil([&] { return !server_.requests.empty(); }));
    const QUrl referer(QString::fromUtf8(server_.requests[0].headers.value("referer")));
    EXPECT_EQ(referer.host(), "www.127.0.0.1");
    EXPECT_EQ(referer.port(), QUrl(server_.Address()).port());
    EXPECT_EQ(referer.path(), "/dealer/high_submit.php");
    const std::string record = vt::S(QUrlQuery(referer).queryItemValue("sid"));
    EXPECT_EQ(digitsOf(record), "8765");
}

TEST_F(ScoreSubmissionTest, ClockrushTablesAreSentAsModeOne) {
    // Day index 4 with mode index 1 gives days=120 and mode=1; the first entry of the freshly
    // created table for that choice reads back as 10.
    window_->daypop->SetListIndex(4);
    window_->modePop->SetListIndex(1);
    submitAndAnswer("SUCCESS 1");
    ASSERT_EQ(server_.requests.size(), 1u);
    EXPECT_TRUE(server_.requests[0].body.endsWith("&days=120&mode=1"));
    const QUrl referer(QString::fromUtf8(server_.requests[0].headers.value("referer")));
    EXPECT_EQ(digitsOf(vt::S(QUrlQuery(referer).queryItemValue("sid"))), "10");
}

TEST_F(ScoreSubmissionTest, EachReplyOfTheServerIsTold) {
    struct Case {
        const char* body;
        const char* alert;
    } cases[] = {
        {"SUCCESS 0", "Thanks for your high submission. Unfortunately, your high did not make the tables."},
        {"SUCCESS 1", "Thanks for your high submission. You got an all time high!"},
        {"SUCCESS 2", "You have already submitted this high score!"},
        {"BAD PASSWORD",
         "Your login or password was incorrect. Please make sure it is typed correctly in the preferences."},
    };
    // Each of the known replies gives exactly one alert with its own text, and none of them writes
    // to the log.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        responder_->shown.clear();
        submitAndAnswer(c.body);
        EXPECT_EQ(responder_->AlertTexts(), QStringList{c.alert});
        EXPECT_EQ(responder_->shown.size(), 1u);
    }
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(ScoreSubmissionTest, OutdatedVersionOffersTheWebsite) {
    struct Case {
        int answer;
        std::vector<QUrl> opened;
    } cases[] = {{1, {QUrl(server_.Address() + "/")}}, {2, {}}, {0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        responder_->shown.clear();
        responder_->opened.clear();
        responder_->answers = {c.answer};
        submitAndAnswer("BAD VERSION");
        std::vector<Shown> questions = responder_->OfKind(Shown::Question);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].message, "New Version Available");
        EXPECT_EQ(questions[0].explanation,
                  "Your version of Vantorra is outdated. Please download the latest version from the website.");
        EXPECT_EQ(responder_->opened, c.opened);
    }
}

// Anything else goes to the log as its status and length only, and nothing is shown.
TEST_F(ScoreSubmissionTest, AnythingElseIsLoggedAsStatusAndLength) {
    struct Case {
        QByteArray status;
        QByteArray body;
        QByteArray logged;
    } cases[] = {
        {"200 OK", "SUCCESS 1\n", "(sendsock::PageReceived) Unexpected return value: status 200, 10 bytes\n"},
        {"200 OK", "success 1", "(sendsock::PageReceived) Unexpected return value: status 200, 9 bytes\n"},
        {"200 OK", "", "(sendsock::PageReceived) Unexpected return value: status 200, 0 bytes\n"},
        {"500 Internal Server Error", "<html>\r\n<body>Error 500</body>",
         "(sendsock::PageReceived) Unexpected return value: status 500, 30 bytes\n"},
        {"404 Not Found", QByteArray(4096, 'x'), "Unexpected return value: status 404, 4096 bytes\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        server_.status = c.status;
        submitAndAnswer(c.body);
        // The log grows across cases, so only its last line is checked.
        EXPECT_TRUE(log().endsWith(c.logged)) << log().toStdString();
    }
    EXPECT_TRUE(responder_->shown.empty());
}

// However a server writes the password back, no part of its reply reaches the log.
TEST_F(ScoreSubmissionTest, NoWritingOfThePasswordReachesTheLog) {
    const char* password = "s3cr\xC3\xA9t pass&more";  // the é makes room for the writings of non-ASCII letters
    Preferences::SavePref("dealerPass", Engine::encrypter(password, Config::Get(Config::kPasswordKey)));
    // The same password written as raw UTF-8, form-encoded, \x escapes, %u escapes, HTML entities,
    // Latin-1, upper case, spaced out and split in two.
    const QByteArray writings[] = {
        "s3cr\xC3\xA9t pass&more",
        "pass=s3cr%C3%A9t+pass%26more",
        "\\x73\\x33\\x63\\x72\\xC3\\xA9\\x74\\x20pass\\x26more",
        "%u0073%u0033cr%u00E9t%u0020pass%u0026more",
        "s3cr&eacute;t pass&amp;more",
        "s3cr\xE9t pass&more",  // Latin-1
        "S3CR\xC3\x89T PASS&MORE",
        "s 3 c r \xC3\xA9 t   p a s s & m o r e",
        "first s3cr\xC3\xA9t, then pass&more",
    };
    for (const QByteArray& writing : writings) {
        SCOPED_TRACE(writing.toStdString());
        submitAndAnswer("echo: " + writing);
        // Only the length is logged, the writing plus the 6 bytes of "echo: ". For example, the
        // first writing is 17 bytes and is logged as 23 bytes.
        EXPECT_TRUE(log().endsWith("Unexpected return value: status 200, " +
                                   QByteArray::number(writing.size() + 6) + " bytes\n"))
            << log().toStdString();
        // With "echo" absent, no part of the reply text was copied to the log.
        EXPECT_FALSE(log().contains("echo")) << log().toStdString();
    }
}

// However the server misbehaves (it never finishes its answer, or drags its head out without
// end), the submission ends within its limit, closes the connection, reads no more than a bounded
// part of what was sent, and leaves one short line in the log. A head without end is past its cap
// long before the limit, however busy the machine.
TEST_F(ScoreSubmissionTest, ServerThatMisbehavesIsGivenUpOn) {
    struct Case {
        RudeServer::Manner manner;
        const char* limit;
        const char* logged;
    } cases[] = {
        {RudeServer::Stall, "0.5", "(sendsock::Error) Submission error: 4\n"},
        {RudeServer::Trickle, "0.5", "(sendsock::Error) Submission error: 4\n"},
        {RudeServer::EndlessHeaderLine, "30", "(sendsock::Error) Submission error: 399\n"},
        {RudeServer::EndlessHeaderLines, "30", "(sendsock::Error) Submission error: 399\n"},
    };
    // Each case starts a fresh RudeServer and sets the requestTimeout preference in seconds.
    // dropped == 1 shows the client closed its single connection, and bytesSent stays under 16
    // MiB.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.manner);
        RudeServer rude(c.manner);
        Preferences::SavePref("requestTimeout", c.limit);
        Preferences::SavePref("productSite", vt::S(rude.Address()));
        const QByteArray before = log();
        submitRank(1);
        ASSERT_TRUE(waitUntil([&] { return log() != before; }));
        EXPECT_TRUE(log().endsWith(c.logged)) << log().toStdString();
        EXPECT_TRUE(waitUntil([&] { return rude.dropped == 1; })) << "the connection is still open";
        EXPECT_LT(rude.bytesSent, 16 * 1024 * 1024);
    }
    EXPECT_TRUE(responder_->shown.empty());
}

TEST_F(ScoreSubmissionTest, FloodIsCutShortAndLoggedAsAReplyTooLong) {
    // A reply longer than 4096 bytes is logged as "more than 4096" and not with its real length,
    // and the server sends far less than 16 MiB before it is cut off.
    RudeServer rude(RudeServer::Flood);
    Preferences::SavePref("productSite", vt::S(rude.Address()));
    submitRank(1);
    ASSERT_TRUE(waitUntil([&] { return !log().isEmpty(); }));
    EXPECT_TRUE(log().endsWith("Unexpected return value: status 200, more than 4096 bytes\n")) << log().toStdString();
    EXPECT_LT(rude.bytesSent, 16 * 1024 * 1024);
    EXPECT_TRUE(responder_->shown.empty());
}

// The form holds the password: a redirect is never followed, wherever it leads.
TEST_F(ScoreSubmissionTest, RedirectIsNotFollowed) {
    RudeServer otherHost(RudeServer::Stall, QByteArray(), QHostAddress("127.0.0.2"));
    ASSERT_TRUE(otherHost.Listening());
    for (const QString& target : {server_.Address(), otherHost.Address()}) {
        SCOPED_TRACE(target.toStdString());
        RudeServer redirect(RudeServer::Redirect, target.toUtf8() + "/dealer/high_submit.php");
        Preferences::SavePref("productSite", vt::S(redirect.Address()));
        const QByteArray before = log();
        submitRank(1);
        ASSERT_TRUE(waitUntil([&] { return log() != before; }));
        EXPECT_TRUE(log().endsWith("Unexpected return value: status 302, 0 bytes\n")) << log().toStdString();
    }
    EXPECT_TRUE(server_.requests.empty());
    EXPECT_EQ(otherHost.requests, 0);
}

// Pressing Submit again while the server has not answered: only the latest submission answers.
TEST_F(ScoreSubmissionTest, SecondSubmitReplacesThePendingOne) {
    // Held requests stay unanswered until Release. The first submission is abandoned once the
    // second one is made, so after Release only one alert is shown and the log stays empty.
    server_.hold = true;
    submitRank(1);
    ASSERT_TRUE(waitUntil([&] { return server_.requests.size() == 1; }));
    submitRank(2);
    ASSERT_TRUE(waitUntil([&] { return server_.requests.size() == 2; }));
    EXPECT_TRUE(waitUntil([&] { return server_.HeldAndDropped() == 1; })) << "the first post is still waiting";
    server_.Release();
    ASSERT_TRUE(waitUntil([&] { return !responder_->shown.empty(); }));
    EXPECT_EQ(responder_->AlertTexts(),
              QStringList{"Thanks for your high submission. Unfortunately, your high did not make the tables."});
    EXPECT_TRUE(log().isEmpty()) << log().toStdString();
}

// The password leaves this machine only over TLS: a submission to an HTTPS server whose
// certificate the system trusts goes through and is answered; one it does not trust is refused
// before a byte of the form is sent.
TEST_F(ScoreSubmissionTest, SubmissionOverTlsIsAnswered) {
    // The first attempt, made before the certificate is trusted, is logged as error 6 and delivers
    // no request. Inside TrustScope the same submission is answered.
    ASSERT_TRUE(QSslSocket::supportsSsl());
    ScoreServer secure(TestServerTls("test-server"));
    Preferences::SavePref("productSite", vt::S(secure.Address()));
    ASSERT_EQ(ScoreSubmission::SubmissionAddress().scheme(), "https");

    submitRank(1);
    ASSERT_TRUE(waitUntil([&] { return !log().isEmpty(); }));
    EXPECT_TRUE(log().endsWith("(sendsock::Error) Submission error: 6\n")) << log().toStdString();
    EXPECT_TRUE(secure.requests.empty());

    TrustScope trust;
    secure.Serve("SUCCESS 1");
    submitRank(1);
    ASSERT_TRUE(waitUntil([&] { return !responder_->shown.empty(); })) << log().toStdString();
    EXPECT_EQ(responder_->AlertTexts(), QStringList{"Thanks for your high submission. You got an all time high!"});
    ASSERT_EQ(secure.requests.size(), 1u);
    // days=15 and mode=0 are what the untouched day and mode lists give.
    EXPECT_EQ(secure.requests[0].body, "login=ace+dealer&pass=s3cret+pass%26more&days=15&mode=0");
}

// Behind a proxy the submission goes through a tunnel to the score server, TLS checked against the
// server's name: the proxy learns where it goes, never the form that holds the password.
TEST_F(ScoreSubmissionTest, SubmissionGoesThroughTheProxysTunnel) {
    // The proxy comes from http_proxy with credentials. Its tunnel leads to the secure server, so
    // the .invalid site is reached only through CONNECT, at port 443 because the site is upgraded
    // to https.
    TrustScope trust;
    ScoreServer secure(TestServerTls("named-server"));
    secure.Serve("SUCCESS 1");
    TestProxy proxy;
    proxy.tunnelPort = static_cast<quint16>(QUrl(secure.Address()).port());
    ProxyEnvironment environment({{"http_proxy", proxy.Address("dealer:proxy-pass")}});
    Preferences::SavePref("productSite", "http://www.vantorra.invalid");
    submitRank(1);
    ASSERT_TRUE(waitUntil([&] { return !responder_->shown.empty(); })) << log().toStdString();
    EXPECT_EQ(responder_->AlertTexts(), QStringList{"Thanks for your high submission. You got an all time high!"});
    EXPECT_EQ(proxy.RequestLines(), QStringList{"CONNECT www.vantorra.invalid:443 HTTP/1.1"});
    for (const QByteArray& head : proxy.heads) EXPECT_FALSE(head.contains("s3cret")) << head.toStdString();
    ASSERT_EQ(secure.requests.size(), 1u);
    EXPECT_EQ(secure.requests[0].line, "POST /dealer/high_submit.php HTTP/1.1");
    EXPECT_EQ(secure.requests[0].body, "login=ace+dealer&pass=s3cret+pass%26more&days=15&mode=0");
    // The proxy credentials go only to the proxy and never to the score server.
    EXPECT_FALSE(secure.requests[0].headers.contains("proxy-authorization"));
}

// A proxy set that this program cannot use stops the submission before anything is sent: the
// form, which holds the password, never goes round the proxy. The log says why.
TEST_F(ScoreSubmissionTest, SubmissionIsNotSentRoundAProxyThatCannotBeUsed) {
    // A socks4 proxy in https_proxy leaves exactly two log lines: first the reason the proxy
    // cannot be used, then error 103.
    ProxyEnvironment environment({{"https_proxy", QByteArray("socks4://127.0.0.1:1080")}});
    Preferences::SavePref("productSite", "http://www.vantorra.invalid");
    submitRank(1);
    ASSERT_TRUE(waitUntil([&] { return log().contains("(sendsock::Error)"); })) << log().toStdString();
    const QList<QByteArray> lines = log().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << log().toStdString();
    EXPECT_TRUE(lines[0].endsWith("(Http::ProxyFor) https_proxy \"socks4://127.0.0.1:1080\" names a kind of proxy "
                                  "this program does not speak; the request was not sent"));
    EXPECT_TRUE(lines[1].endsWith("(sendsock::Error) Submission error: 103"));
    EXPECT_TRUE(responder_->shown.empty());
}

TEST_F(ScoreSubmissionTest, FailedConnectionIsLoggedOnly) {
    // The server is closed after its port is learned, which leaves an address where nothing
    // listens; the failure is logged as error 1 and nothing is shown.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QString address = "http://127.0.0.1:" + QString::number(closed.serverPort());
    closed.close();
    Preferences::SavePref("productSite", vt::S(address));
    submitRank(1);
    ASSERT_TRUE(waitUntil([&] { return !log().isEmpty(); }));
    EXPECT_TRUE(log().endsWith("(sendsock::Error) Submission error: 1\n")) << log().toStdString();
    EXPECT_TRUE(responder_->shown.empty());
}

TEST_F(ScoreSubmissionTest, NothingIsSentWithoutASelection) {
    // With no row selected, one modal message is shown. Pump(5) gives any stray request time to
    // arrive before the server is checked.
    window_->PushButton1->click();
    std::vector<Shown> messages = responder_->OfKind(Shown::Modal);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].explanation.contains("You need to select a high to submit first!"));
    Pump(5);
    EXPECT_TRUE(server_.requests.empty());
}

TEST_F(ScoreSubmissionTest, NothingIsSentWithoutADealerAccount) {
    // With an empty login, answer 1 opens the signup page under the site and answer 2 opens
    // nothing; either way no request is made.
    Preferences::SavePref("dealerLogin", "");
    struct Case {
        int answer;
        std::vector<QUrl> opened;
    } cases[] = {{1, {QUrl(server_.Address() + "/dealer/signup.shtml")}}, {2, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        responder_->shown.clear();
        responder_->opened.clear();
        responder_->answers = {c.answer};
        submitRank(2);
        std::vector<Shown> questions = responder_->OfKind(Shown::Question);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].message, "Dealer Account Required");
        EXPECT_EQ(questions[0].explanation,
                  "It is required that you sign up for a dealer account before submitting highs. Please click the "
                  "button below to sign up and then enter your chosen username and password into the Vantorra "
                  "preferences.");
        EXPECT_EQ(responder_->opened, c.opened);
    }
    Pump(5);
    EXPECT_TRUE(server_.requests.empty());
}

TEST_F(ScoreSubmissionTest, AnEmptyPasswordStillGoesThrough) {
    // An empty stored password is still sent, as an empty pass= field.
    Preferences::SavePref("dealerPass", "");
    submitAndAnswer("BAD PASSWORD");
    ASSERT_EQ(server_.requests.size(), 1u);
    EXPECT_EQ(server_.requests[0].body, "login=ace+dealer&pass=&days=15&mode=0");
}

TEST_F(ScoreSubmissionTest, ThePasswordLeavesThisMachineOnlyOverTls) {
    struct Case {
        const char* site;
        const char* address;
    } cases[] = {
        {"http://www.vantorra.example", "https://www.vantorra.example/dealer/high_submit.php"},
        {"https://scores.vantorra.example/", "https://scores.vantorra.example/dealer/high_submit.php"},
        {"http://127.0.0.1:8123", "http://127.0.0.1:8123/dealer/high_submit.php"},
        {"http://localhost:8123", "http://localhost:8123/dealer/high_submit.php"},
    };
    for (const Case& c : cases) {
        Preferences::SavePref("productSite", c.site);
        EXPECT_EQ(ScoreSubmission::SubmissionAddress(), QUrl(c.address)) << c.site;
    }
}

TEST(ScoreRecordTest, TablesHaveTheirSizesAndKeepApart) {
    // There are 10 distinct digit letters and 23 distinct filler letters. Every digit letter is
    // also a filler letter, so digits hide among the fillers, the separator is in neither table,
    // and the letters use both cases.
    const std::string digits = ScoreRecord::kDigitLetters;
    const std::string filler = ScoreRecord::kFillerAlphabet;
    EXPECT_EQ(std::set<char>(digits.begin(), digits.end()).size(), 10u);
    EXPECT_EQ(std::set<char>(filler.begin(), filler.end()).size(), 23u);
    for (char c : digits) EXPECT_NE(filler.find(c), std::string::npos) << c;
    EXPECT_EQ(digits.find(ScoreRecord::kSeparator), std::string::npos);
    EXPECT_EQ(filler.find(ScoreRecord::kSeparator), std::string::npos);
    bool lower = false, upper = false;
    for (char c : filler + ScoreRecord::kSeparator) {
        EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c))) << c;
        lower = lower || std::islower(static_cast<unsigned char>(c));
        upper = upper || std::isupper(static_cast<unsigned char>(c));
    }
    EXPECT_TRUE(lower && upper);
}

TEST(ScoreRecordTest, RecordCarriesTheDigitsBetweenTwoFillers) {
    const std::string filler = ScoreRecord::kFillerAlphabet;
    std::set<std::string> records;
    for (int i = 0; i < 200; ++i) {
        // Two fillers of 15 to 30 letters, two separators and the five digits give lengths from
        // 15+1+5+1+15 = 37 to 30+1+5+1+30 = 67, with the separators 6 apart.
        const std::string record = ScoreRecord::Encode("10000");
        records.insert(record);
        EXPECT_EQ(digitsOf(record), "10000");
        EXPECT_GE(record.size(), 37u);
        EXPECT_LE(record.size(), 67u);
        const size_t first = record.find(ScoreRecord::kSeparator);
        const size_t second = record.rfind(ScoreRecord::kSeparator);
        EXPECT_EQ(second - first, 6u);
        EXPECT_GE(first, 15u);
        EXPECT_LE(first, 30u);
        EXPECT_GE(record.size() - second - 1, 15u);
        EXPECT_LE(record.size() - second - 1, 30u);
        for (char c : record.substr(0, first) + record.substr(second + 1)) {
            EXPECT_NE(filler.find(c), std::string::npos) << record;
        }
    }
    // More than 190 distinct records out of 200 shows that the fillers are chosen anew each time.
    EXPECT_GT(records.size(), 190u) << "the fillers differ from record to record";
}

TEST(ScoreRecordTest, OnlyDigitsAreCarried) {
    // Non-digits are dropped, so "-12 3" carries "123". An empty score gives two separators side
    // by side.
    EXPECT_EQ(digitsOf(ScoreRecord::Encode("-12 3")), "123");
    const std::string empty = ScoreRecord::Encode("");
    const size_t first = empty.find(ScoreRecord::kSeparator);
    EXPECT_EQ(empty[first + 1], ScoreRecord::kSeparator);
}

}  // namespace
