#pragma once
// One look at the version file on the update server. It speaks only when the file names a newer
// version than the running one, or, with ShowNegativeResult, also to say there is none. The
// checker lives until its answer has been handled and then deletes itself; nobody keeps it.
#include <QObject>
#include <QString>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;

class UpdateChecker : public QObject {
    Q_OBJECT
public:
    UpdateChecker();

    bool ShowNegativeResult = false;

    // Starts the request; the answer arrives later on the event loop.
    void Get(const QString& url);

private:
    void replyFinished(QNetworkReply* reply);
    void Event_PageReceived(const QByteArray& body);
    void offerDownload(double newVersion, const std::string& downloadAddress);

    QNetworkAccessManager* network_;
};
