// Reading a server's answer, whole or in any pieces, within the caps on its head and body.
#include <gtest/gtest.h>

#include "platform/Http.h"

namespace {

using State = vt::Http::ResponseReader::State;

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
        {"one-byte chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx", "\r\n1\r\nx"},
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

}  // namespace
