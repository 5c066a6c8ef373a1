// Reading a server's answer, whole or in any pieces, within the caps on its head and body, and
// an exchange with a server from the request to the answer.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <optional>

#include "platform/Http.h"
#include "support/RudeServer.h"
#include "support/TestTls.h"

namespace {

using State = vt::Http::ResponseReader::State;
using vt::Http::Answer;

struct Read {
    State state;
    int status;
    QByteArray body;
    bool tooLarge;
};

// Feeds the answer in pieces of the given size, then, if it is still reading, closes the connection.
Read readAnswer(const QByteArray& answer, qsizetype pieces, qint64 maxBody = 100, bool close = true) {
    vt::Http::ResponseReader reader(maxBody);
    State state = State::Reading;
    for (qsizetype at = 0; at < answer.size() && state == State::Reading; at += pieces) {
        state = reader.Feed(answer.mid(at, pieces));
    }
    if (close && state == State::Reading) state = reader.Closed();
    return {state, reader.Status(), reader.Body(), reader.TooLarge()};
}

// The head of a chunked answer, of the given size in all, each line well within the cap on one.
QByteArray chunkedHeadOf(qsizetype bytes) {
    QByteArray head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n";
    const QByteArray ending = "X-Filler: \r\n\r\n";
    while (head.size() + ending.size() + 1000 < bytes) head += "X-Filler: " + QByteArray(988, 'a') + "\r\n";
    return head + "X-Filler: " + QByteArray(bytes - head.size() - ending.size(), 'a') + "\r\n\r\n";
}

const QByteArray kChunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

// A body of "hello" in one chunk, sent as in the transfer codings named.
QByteArray inCodings(const QByteArray& codings) {
    return "HTTP/1.1 200 OK\r\nTransfer-Encoding: " + codings + "\r\n\r\n5\r\nhello\r\n0\r\n\r\n";
}

// One header line that is the given number of bytes long, its line end included.
QByteArray headerLineOf(qsizetype bytes) { return "X-Filler: " + QByteArray(bytes - 12, 'a') + "\r\n"; }

TEST(ResponseReaderTest, ReadsEveryWayOfEndingABody) {
    struct Case {
        const char* what;
        QByteArray answer;
        State state;
        int status;
        QByteArray body;
    } cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello and more", State::Complete, 200, "hello"},
        {"no reason", "HTTP/1.1 404\r\nContent-Length: 2\r\n\r\nno", State::Complete, 404, "no"},
        {"bare line ends", "HTTP/1.0 200 OK\nContent-Length: 2\n\nok", State::Complete, 200, "ok"},
        {"until close", "HTTP/1.0 200 OK\r\n\r\nall of it", State::Complete, 200, "all of it"},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4;ext=1\r\n5.4 \r\nA\r\nhttp://a/b\r\n0\r\n\r\n",
         State::Complete, 200, "5.4 http://a/b"},
        {"chunked with trailers", "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n2\r\nok\r\n0\r\nX-T: 1\r\n\r\n",
         State::Complete, 200, "ok"},
        {"interim answer first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 1\r\n\r\n!",
         State::Complete, 201, "!"},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", State::Complete, 204, ""},
        {"empty length", "HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n", State::Complete, 500, ""},
        {"cut before the length", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nshort", State::Failed, 200, "short"},
        {"cut inside a chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nshort", State::Failed, 200,
         "short"},
        {"cut in the head", "HTTP/1.1 200 OK\r\nContent-", State::Failed, 200, ""},
        {"no status line", "<html>hello</html>\r\n\r\n", State::Failed, 0, ""},
        {"status of two digits", "HTTP/1.1 20 OK\r\n\r\n", State::Failed, 0, ""},
        {"HTTP/2 status line", "HTTP/2 200\r\n\r\n", State::Failed, 0, ""},
        {"lengths that differ", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc", State::Failed,
         200, ""},
        {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\nabc", State::Failed, 200, ""},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", State::Failed, 200, ""},
        {"chunk without its line end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nokX\r\n0\r\n\r\n",
         State::Failed, 200, "ok"},
        // Lengths and chunk sizes are digits and nothing else.
        {"length with a sign", "HTTP/1.1 200 OK\r\nContent-Length: +5\r\n\r\nhello", State::Failed, 200, ""},
        {"length in a list, said again", "HTTP/1.1 200 OK\r\nContent-Length: 5, 5\r\n\r\nhello and more",
         State::Complete, 200, "hello"},
        {"length in two headers, said again", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\nhello!",
         State::Complete, 200, "hello"},
        {"lengths in a list that differ", "HTTP/1.1 200 OK\r\nContent-Length: 5, 6\r\n\r\nhello!", State::Failed, 200,
         ""},
        {"length left out of the list", "HTTP/1.1 200 OK\r\nContent-Length: 5,\r\n\r\nhello", State::Failed, 200, ""},
        {"chunk size with a sign", kChunked + "+5\r\nhello\r\n0\r\n\r\n", State::Failed, 200, ""},
        {"chunk size with 0x", kChunked + "0x5\r\nhello\r\n0\r\n\r\n", State::Failed, 200, ""},
        {"negative chunk size", kChunked + "-5\r\nhello\r\n0\r\n\r\n", State::Failed, 200, ""},
        {"chunk size after a blank", kChunked + " 5\r\nhello\r\n0\r\n\r\n", State::Failed, 200, ""},
        {"chunk size before a blank", kChunked + "5 \r\nhello\r\n0\r\n\r\n", State::Failed, 200, ""},
        {"blank before an extension", kChunked + "5 ;a=b\r\nhello\r\n0\r\n\r\n", State::Complete, 200, "hello"},
        // A folded line is refused, not read as a header of its own.
        {"folded header line", "HTTP/1.1 200 OK\r\nX-A: 1\r\n\tContent-Length: 5\r\n\r\nhello and more",
         State::Failed, 200, ""},
        {"folded first header line", "HTTP/1.1 200 OK\r\n Content-Length: 5\r\n\r\nhello and more", State::Failed,
         200, ""},
        // Chunked is the one coding the game decodes.
        {"coding over chunked", inCodings("chunked, gzip"), State::Failed, 200, ""},
        {"coding under chunked", inCodings("gzip, chunked"), State::Failed, 200, ""},
        {"codings in two headers", inCodings("gzip\r\nTransfer-Encoding: chunked"), State::Failed, 200, ""},
        {"chunked twice", inCodings("chunked, chunked"), State::Failed, 200, ""},
        {"coding named like chunked", inCodings("xchunked"), State::Failed, 200, ""},
        {"unknown coding and a length", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nContent-Length: 5\r\n\r\nhello",
         State::Failed, 200, ""},
        // Each line has a cap of its own, within the head's and beyond it.
        {"header line at its cap",
         "HTTP/1.1 200 OK\r\n" + headerLineOf(vt::Http::kLongestLine + 1) + "Content-Length: 2\r\n\r\nok",
         State::Complete, 200, "ok"},
        {"header line past its cap",
         "HTTP/1.1 200 OK\r\n" + headerLineOf(vt::Http::kLongestLine + 2) + "Content-Length: 2\r\n\r\nok",
         State::Failed, 200, ""},
        {"chunk size line past its cap",
         kChunked + "2;" + QByteArray(vt::Http::kLongestLine, 'e') + "\r\nok\r\n0\r\n\r\n", State::Failed, 200, ""},
        // The lines around chunks are the body's, not the head's.
        {"small chunks after a head at its cap",
         chunkedHeadOf(vt::Http::kLargestHead - 2) + QByteArray("1\r\nx\r\n").repeated(100) + "0\r\n\r\n",
         State::Complete, 200, QByteArray(100, 'x')},
    };
    for (const Case& c : cases) {
        for (qsizetype pieces : {qsizetype{1}, qsizetype{7}, c.answer.size()}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(pieces));
            const Read read = readAnswer(c.answer, pieces);
            EXPECT_EQ(read.state, c.state);
            EXPECT_EQ(read.status, c.status);
            EXPECT_EQ(read.body, c.body);
            EXPECT_FALSE(read.tooLarge);
        }
    }
}

TEST(ResponseReaderTest, BodyIsReadUpToItsCap) {
    const QByteArray atTheCap = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + QByteArray(100, 'a');
    const QByteArray pastTheCap = "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(101, 'b');
    const QByteArray chunkedPast = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n" + QByteArray(64, 'c') +
                                   "\r\n40\r\n" + QByteArray(64, 'c') + "\r\n0\r\n\r\n";
    for (qsizetype pieces : {1, 13, 4096}) {
        SCOPED_TRACE(pieces);
        Read read = readAnswer(atTheCap, pieces);
        EXPECT_EQ(read.state, State::Complete);
        EXPECT_EQ(read.body, QByteArray(100, 'a'));
        EXPECT_FALSE(read.tooLarge);

        for (const QByteArray& answer : {pastTheCap, chunkedPast}) {
            // No close: a body past its cap ends the answer without waiting for the rest.
            read = readAnswer(answer, pieces, 100, false);
            EXPECT_EQ(read.state, State::Complete);
            EXPECT_EQ(read.body.size(), 100);
            EXPECT_TRUE(read.tooLarge);
        }
    }
}

// A head that never ends fails as soon as it is past what any server sends, whether one line
// never ends or the lines never do.
TEST(ResponseReaderTest, HeadIsCutAtItsCaps) {
    struct Case {
        const char* what;
        QByteArray head;
        QByteArray filler;
    } cases[] = {
        {"status line", "HTTP/1.1 200 ", "a"},
        {"one header line", "HTTP/1.1 200 OK\r\nX-Filler: ", "a"},
        {"header lines", "HTTP/1.1 200 OK\r\n", "X: a\r\n"},
        {"chunk size line", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1", ";"},
        {"chunk end line", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx", " "},
        {"trailers", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n", "X: a\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vt::Http::ResponseReader reader(1 << 20);
        State state = reader.Feed(c.head);
        qint64 fed = c.head.size();
        while (state == State::Reading && fed < 100 * vt::Http::kLargestHead) {
            state = reader.Feed(c.filler.repeated(64));
            fed += 64 * c.filler.size();
        }
        EXPECT_EQ(state, State::Failed);
        EXPECT_LE(fed, 2 * vt::Http::kLargestHead);
    }
}

// Sends the request and waits for its answer.
Answer exchange(vt::Http::Request request, vt::Http::Limits limits) {
    std::optional<Answer> answer;
    QObject owner;
    vt::Http::Send(std::move(request), limits, [&answer](const Answer& got) { answer = got; }, &owner);
    EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 20000)) << "no answer";
    return answer.value_or(Answer{});
}

vt::Http::Request following(const QString& address) {
    vt::Http::Request request;
    request.url = QUrl(address + "/versions/vantorra.txt");
    request.followRedirects = true;
    return request;
}

// Some front ends refuse a request that does not say what sends it; a caller may say it its own way.
TEST(ExchangeTest, RequestNamesTheGameUnlessTheCallerDoes) {
    struct Case {
        std::vector<std::pair<QByteArray, QByteArray>> headers;
        QByteArray sent;
    } cases[] = {
        {{}, "\r\nUser-Agent: Vantorra/" VANTORRA_SHORT_VERSION "\r\n"},
        {{{"user-agent", "Tester/2"}}, "\r\nuser-agent: Tester/2\r\n"},
    };
    for (const Case& c : cases) {
        RudeServer server(RudeServer::Redirect, "/moved");
        vt::Http::Request request;
        request.url = QUrl(server.Address() + "/versions/vantorra.txt");
        request.headers = c.headers;
        EXPECT_EQ(exchange(request, {5000, 100}).status, 302);
        SCOPED_TRACE(server.received.toStdString());
        EXPECT_TRUE(server.received.contains(c.sent));
        EXPECT_EQ(server.received.toLower().count("\r\nuser-agent:"), 1);
    }
}

// What comes over HTTPS must not send the game on over plain HTTP, where anyone on the way could
// answer in the server's name: the redirect is the answer, and the plain server is never asked.
TEST(ExchangeTest, RedirectFromHttpsToHttpIsNotFollowed) {
    RudeServer plain(RudeServer::Stall);
    RudeServer secure(RudeServer::Redirect, plain.Address().toUtf8() + "/versions/vantorra.txt",
                      QHostAddress::LocalHost, TestServerTls("test-server"));
    ASSERT_TRUE(secure.Address().startsWith("https://127.0.0.1:"));
    TrustScope trust;
    const Answer answer = exchange(following(secure.Address()), {5000, 100});
    EXPECT_TRUE(answer.answered);
    EXPECT_EQ(answer.status, 302);
    EXPECT_EQ(secure.requests, 1);
    EXPECT_EQ(plain.requests, 0);
}

// One time limit covers the whole exchange, every redirect with it: a server that takes its time
// over each of them ends in a time-out at the limit. Were the limit a new one for each request,
// all four requests (three redirects are followed) would be made and the last one answered. The
// limit leaves a loaded machine time enough to follow at least one.
TEST(ExchangeTest, RedirectsShareTheTimeLimit) {
    constexpr int kLimitMs = 3000;
    RudeServer slow(RudeServer::Redirect, "/versions/vantorra.txt");
    slow.delayMs = kLimitMs * 4 / 10;
    QElapsedTimer clock;
    clock.start();
    const Answer answer = exchange(following(slow.Address()), {kLimitMs, 100});
    const qint64 elapsed = clock.elapsed();
    EXPECT_FALSE(answer.answered);
    EXPECT_EQ(answer.error, vt::Http::Timeout);
    EXPECT_GE(slow.requests, 2);
    EXPECT_LE(slow.requests, 3);
    EXPECT_GE(elapsed, kLimitMs * 9 / 10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return slow.dropped == slow.requests; }, 10000)) << "a connection is still open";
}

// A server that hangs up without a word: the connection was closed, whether the server was
// asked directly or through a proxy (which is then the one that hangs up, test_http_proxy).
TEST(ExchangeTest, ServerThatHangsUpUnansweredClosedTheConnection) {
    RudeServer server(RudeServer::HangUp);
    const Answer answer = exchange(following(server.Address()), {10000, 100});
    EXPECT_FALSE(answer.answered);
    EXPECT_EQ(answer.error, vt::Http::RemoteHostClosed);
    EXPECT_EQ(server.requests, 1);
}

}  // namespace
