#pragma once
// Requests to servers the game does not control: each one ends within its time limit, and a
// reply is never read past the size its caller expects, whatever the server does.
#include <QByteArray>
#include <QtGlobal>
#include <functional>

class QNetworkReply;

namespace vt::Http {

struct Limits {
    int timeoutMs;     // the whole exchange, connecting included
    qint64 maxBytes;   // of the body
};

struct Answer {
    bool answered = false;   // the server sent a page, error pages included
    bool tooLarge = false;   // the page was longer than allowed: body holds only its start
    QByteArray body;
    int error = 0;           // QNetworkReply::NetworkError of a request that got no page
};

// Watches reply until it ends, then calls done once and frees the reply. Running out of time
// fails the request with QNetworkReply::TimeoutError.
void Watch(QNetworkReply* reply, Limits limits, std::function<void(const Answer&)> done);
// Drops a watched request: done is never called for it.
void Cancel(QNetworkReply* reply);

}  // namespace vt::Http
