#pragma once
// Submitting a high-score entry to the online score server: the high-score window's HTTP client,
// the scrambled record that carries the score, and the address the account's password may go to.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Http.h"

// The high-score window's HTTP client: it posts a url-encoded form with the headers its window
// sets and hands back either the page the server answered with or the transport's error code.
class ScoreSocket : public QObject {
public:
    using Form = std::vector<std::pair<std::string, std::string>>;

    // A post still waiting when the socket goes is dropped with it, unanswered.
    explicit ScoreSocket(QObject* parent);

    // Every page the server sends, error pages included. A page longer than any answer of the
    // score server arrives cut to kLargestReply bytes, marked tooLarge.
    std::function<void(const vt::Http::Answer& page)> onPageReceived;
    // A request that got no answer in time or at all: its vt::Http::Error.
    std::function<void(int code)> onError;

    void ClearRequestHeaders();
    void SetRequestHeader(const QByteArray& name, const QByteArray& value);
    // The form's pairs in order, as the body of the next post.
    void SetFormData(const Form& form);
    // Returns at once; the answer arrives later on the event loop. A post still waiting for its
    // answer is dropped: only the latest one is answered.
    void Post(const QUrl& url);

    static constexpr qint64 kLargestReply = 4096;

private:
    void replyFinished(const vt::Http::Answer& answer);

    QPointer<vt::Http::Exchange> pending_;
    std::vector<std::pair<QByteArray, QByteArray>> headers_;
    QByteArray body_;
};

namespace ScoreRecord {
// Shared with the score server, which reads the score back out of the record with them.
extern const char* const kDigitLetters;     // letter d stands for digit d
extern const char* const kFillerAlphabet;   // 23 letters, the ten digit letters among them
extern const char kSeparator;               // in neither of the two

// filler + separator + the score's digits as letters + separator + filler; letters only.
std::string Encode(const std::string& score);
}  // namespace ScoreRecord

namespace ScoreSubmission {
// Where a submission, and so the account's password, goes: the product's web host, over TLS
// unless that host is this machine.
QUrl SubmissionAddress();

// What the error log keeps of an unexpected reply: its status and length, never its text, which
// may echo the account's password in any of the countless ways a server can write it.
std::string DescribeReply(const vt::Http::Answer& page);
}  // namespace ScoreSubmission
