#pragma once
// Submitting a high-score entry to the online score server: the high-score window's HTTP client,
// the scrambled record that carries the score, and the address the account's password may go to.
#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

// The high-score window's HTTP client: it posts a url-encoded form with the headers its window
// sets and hands back either the page the server answered with or the transport's error code.
class ScoreSocket : public QObject {
public:
    using Form = std::vector<std::pair<std::string, std::string>>;

    explicit ScoreSocket(QObject* parent);

    // Every page the server sends, error pages included; only the body is looked at.
    std::function<void(const QByteArray& body)> onPageReceived;
    // A request that got no answer at all: the code of QNetworkReply::NetworkError.
    std::function<void(int code)> onError;

    void ClearRequestHeaders();
    void SetRequestHeader(const QByteArray& name, const QByteArray& value);
    // The form's pairs in order, as the body of the next post.
    void SetFormData(const Form& form);
    // Returns at once; the answer arrives later on the event loop.
    void Post(const QUrl& url);

private:
    void replyFinished(QNetworkReply* reply);

    QNetworkAccessManager* network_;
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
}  // namespace ScoreSubmission
