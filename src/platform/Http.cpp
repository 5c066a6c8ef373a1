#include "platform/Http.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

namespace vt::Http {

namespace {
const char* const kCancelled = "vtHttpCancelled";
}

void Watch(QNetworkReply* reply, Limits limits, std::function<void(const Answer&)> done) {
    auto answer = std::make_shared<Answer>();
    auto timedOut = std::make_shared<bool>(false);
    // Qt would otherwise keep whatever the server sends in memory until it is read.
    reply->setReadBufferSize(limits.maxBytes + 1);

    auto take = [reply, answer, limits] {
        answer->body += reply->read(limits.maxBytes + 1 - answer->body.size());
        if (answer->body.size() <= limits.maxBytes) return;
        answer->tooLarge = true;
        answer->body.truncate(limits.maxBytes);
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    QTimer::singleShot(limits.timeoutMs, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, answer, timedOut, take, done] {
        reply->deleteLater();
        if (reply->property(kCancelled).toBool()) return;
        if (!answer->tooLarge && !*timedOut) take();
        const bool pageStarted = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        answer->answered = !*timedOut && (pageStarted || reply->error() == QNetworkReply::NoError);
        if (!answer->answered) {
            answer->body.clear();
            answer->error = *timedOut ? QNetworkReply::TimeoutError : reply->error();
        }
        done(*answer);
    });
}

void Cancel(QNetworkReply* reply) {
    if (!reply) return;
    reply->setProperty(kCancelled, true);
    reply->abort();
    reply->deleteLater();
}

}  // namespace vt::Http
