// Submitting a table entry to the score server: what is sent (and where), the scrambled score
// record, each of the server's answers, and the cases where nothing may be sent at all.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QNetworkProxy>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <algorithm>
#include <functional>
#include <cctype>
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
#include "support/RudeServer.h"
#include "support/TestEnv.h"

namespace {

const char* kPassword = "s3cret pass&more";

struct Request {
    QByteArray line;
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
};

// The score server, on this machine only: answers every request with one fixed body and keeps
// every request it was sent.
class ScoreServer : public QObject {
public:
    ScoreServer() {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { receive(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    void Serve(const QByteArray& body) { body_ = body; }
    QString Address() const { return "http://127.0.0.1:" + QString::number(server_.serverPort()); }
    std::vector<Request> requests;
    // While held, requests wait for Release, which answers them in the order they came.
    bool hold = false;
    void Release() {
        for (QTcpSocket* socket : held_) {
            if (socket) answer(socket);
        }
        held_.clear();
    }
    // Held requests whose client has hung up.
    int HeldAndDropped() const {
        return static_cast<int>(std::count_if(held_.begin(), held_.end(), [](const QPointer<QTcpSocket>& socket) {
            return !socket || socket->state() != QAbstractSocket::ConnectedState;
        }));
    }

private:
    void receive(QTcpSocket* socket) {
        QByteArray& received = pending_[socket];
        received += socket->readAll();
        const int headerEnd = received.indexOf("\r\n\r\n");
        if (headerEnd < 0) return;
        Request request;
        const QList<QByteArray> lines = received.left(headerEnd).split('\n');
        request.line = lines.first().trimmed();
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        const int length = request.headers.value("content-length").toInt();
        if (received.size() < headerEnd + 4 + length) return;
        request.body = received.mid(headerEnd + 4, length);
        requests.push_back(request);
        pending_.remove(socket);
        if (hold) {
            held_.push_back(socket);
            return;
        }
        answer(socket);
    }

    void answer(QTcpSocket* socket) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                      QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QByteArray body_ = "SUCCESS 0";
    QHash<QTcpSocket*, QByteArray> pending_;
    std::vector<QPointer<QTcpSocket>> held_;
};

bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) Pump(1);
    return done();
}

// The score's digits as the record carries them between its two separators.
std::string digitsOf(const std::string& record) {
    const size_t first = record.find(ScoreRecord::kSeparator);
    const size_t second = record.find(ScoreRecord::kSeparator, first + 1);
    std::string digits;
    const std::string letters = ScoreRecord::kDigitLetters;
    for (char c : record.substr(first + 1, second - first - 1)) digits += static_cast<char>('0' + letters.find(c));
    return digits;
}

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
        Preferences::SavePref("dealerPass", Engine::encrypter(kPassword, Config::Get(Config::kPasswordKey)));
        window_ = new HighScores();
    }

    void submitRank(int rank) {
        window_->highbox->SetListIndex(rank - 1);
        window_->PushButton1->click();
    }

    // Submits the first entry and waits for the answer to be handled.
    void submitAndAnswer(const QByteArray& body) {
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
        return vt::Files::Read(QFileInfo(bundle_).absolutePath() + "/VT Errors.log").value_or(QByteArray());
    }

    ScoreServer server_;
    QString bundle_;
    QPointer<HighScores> window_;
};

TEST_F(ScoreSubmissionTest, SendsTheFormAndTheStoredScoreOfTheSelectedRank) {
    window_->daypop->SetListIndex(1);
    // The stored table changed since the list was drawn: the score sent is the stored one.
    HighSave::HighNames = HighSave::kDefaultNames;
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

// Only the first line of a reply, and no more than 200 characters of it, goes to the log.
TEST_F(ScoreSubmissionTest, AnythingElseIsLoggedShortAndNotShown) {
    const QByteArray longLine = QByteArray(150, 'a') + QByteArray(100, 'b');
    struct Case {
        QByteArray body;
        QByteArray logged;
    } cases[] = {
        {"SUCCESS 1\n", "(sendsock::PageReceived) Unexpected return value: SUCCESS 1\n"},
        {"<html>\r\n<body>Error 500</body>", "(sendsock::PageReceived) Unexpected return value: <html>...\n"},
        {longLine, "Unexpected return value: " + QByteArray(150, 'a') + QByteArray(50, 'b') + "...\n"},
        {QByteArray(199, 'x') + "\xC3\xA9\xC3\xA9", "value: " + QByteArray(199, 'x') + "\xC3\xA9...\n"},
        {"success 1", "(sendsock::PageReceived) Unexpected return value: success 1\n"},
        {"<html>Not here</html>", "(sendsock::PageReceived) Unexpected return value: <html>Not here</html>\n"},
        {"", "(sendsock::PageReceived) Unexpected return value: \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        submitAndAnswer(c.body);
        EXPECT_TRUE(log().endsWith(c.logged)) << log().toStdString();
    }
    EXPECT_TRUE(responder_->shown.empty());
}

TEST_F(ScoreSubmissionTest, PasswordEchoedByTheServerNeverReachesTheLog) {
    submitAndAnswer("echo: pass=s3cret+pass%26more, " + QByteArray(kPassword));
    EXPECT_TRUE(log().endsWith("Unexpected return value: echo: pass=********, ********\n")) << log().toStdString();
    EXPECT_FALSE(log().contains("s3cret"));
}

// The mask is made of the very characters such a password has: it must not be found again.
TEST_F(ScoreSubmissionTest, PasswordOfAsterisksIsMaskedOnce) {
    for (const char* password : {"*", "**", "********"}) {
        SCOPED_TRACE(password);
        Preferences::SavePref("dealerPass", Engine::encrypter(password, Config::Get(Config::kPasswordKey)));
        submitAndAnswer("echo " + QByteArray(password) + " done");
        EXPECT_TRUE(log().endsWith("Unexpected return value: echo ******** done\n")) << log().toStdString();
    }
}

TEST(PasswordMaskTest, EveryWritingOfThePasswordIsMasked) {
    struct Case {
        const char* password;
        const char* text;
        const char* masked;
    } cases[] = {
        {"s3cret pass&more", "s3cret pass&more", "********"},
        {"s3cret pass&more", "pass=s3cret+pass%26more&x", "pass=********&x"},
        {"s3cret pass&more", "s3cret%20pass%26more", "********"},
        {"s3cret pass&more", "s3cret%20pass%26more", "********"},
        {"s3cret pass&more", "%73%33cret pass&amp;more", "********"},
        {"s3cret pass&more", "s3cret&#32;pass&#x26;more;", "********;"},
        {"s3cret pass&more", "s3cret\\u0020pass\\u0026more", "********"},
        {"a/b\"c", "{\"p\":\"a\\/b\\\"c\"}", "{\"p\":\"********\"}"},
        {"Ünïcödé", "%C3%9Cn%c3%afc%C3%B6d%C3%a9 &#220;n&#xEF;c&ouml;", "******** &#220;n&#xEF;c&ouml;"},
        {"Ünïcödé", "&#220;&#x000EF;", "&#220;&#x000EF;"},
        {"a%b", "a%b a%25b a%2525b", "******** ******** a%2525b"},
        {"pw", "PW pw", "PW ********"},
        {"", "nothing to hide", "nothing to hide"},
        {"*", "* ** x", "******** ****************"
                        " x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.password) + " in " + c.text);
        EXPECT_EQ(ScoreSubmission::MaskPassword(c.text, c.password), c.masked);
    }
}

// A server that never finishes answering, or floods the socket, is given up on in time and
// leaves one short line in the log.
TEST_F(ScoreSubmissionTest, ServerThatNeverFinishesIsGivenUpOn) {
    Preferences::SavePref("requestTimeout", "0.3");
    for (RudeServer::Manner manner : {RudeServer::Stall, RudeServer::Trickle}) {
        SCOPED_TRACE(manner);
        RudeServer rude(manner);
        Preferences::SavePref("productSite", vt::S(rude.Address()));
        const QByteArray before = log();
        submitRank(1);
        ASSERT_TRUE(waitUntil([&] { return log() != before; }));
        EXPECT_TRUE(log().endsWith("(sendsock::Error) Submission error: 4\n")) << log().toStdString();
    }
    EXPECT_TRUE(responder_->shown.empty());
}

TEST_F(ScoreSubmissionTest, FloodIsCutShortAndLoggedAsAnExcerpt) {
    RudeServer rude(RudeServer::Flood);
    Preferences::SavePref("productSite", vt::S(rude.Address()));
    submitRank(1);
    ASSERT_TRUE(waitUntil([&] { return !log().isEmpty(); }));
    EXPECT_TRUE(log().endsWith("Unexpected return value: " + QByteArray(200, '9') + "...\n")) << log().left(300).toStdString();
    EXPECT_LT(rude.bytesSent, 16 * 1024 * 1024);
    EXPECT_TRUE(responder_->shown.empty());
}

// Pressing Submit again while the server has not answered: only the latest submission answers.
TEST_F(ScoreSubmissionTest, SecondSubmitReplacesThePendingOne) {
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

TEST_F(ScoreSubmissionTest, FailedConnectionIsLoggedOnly) {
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
    window_->PushButton1->click();
    std::vector<Shown> messages = responder_->OfKind(Shown::Modal);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].explanation.contains("You need to select a high to submit first!"));
    Pump(5);
    EXPECT_TRUE(server_.requests.empty());
}

TEST_F(ScoreSubmissionTest, NothingIsSentWithoutADealerAccount) {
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
    EXPECT_GT(records.size(), 190u) << "the fillers differ from record to record";
}

TEST(ScoreRecordTest, OnlyDigitsAreCarried) {
    EXPECT_EQ(digitsOf(ScoreRecord::Encode("-12 3")), "123");
    const std::string empty = ScoreRecord::Encode("");
    const size_t first = empty.find(ScoreRecord::kSeparator);
    EXPECT_EQ(empty[first + 1], ScoreRecord::kSeparator);
}

}  // namespace
