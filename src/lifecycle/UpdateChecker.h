#pragma once
// One look at the version file on the update server. It speaks only when the file names a newer
// version than the running one, or, with ShowNegativeResult, also to say there is none. The
// checker lives until its answer has been handled and then deletes itself; nobody keeps it.
#include <QObject>
#include <QString>
#include <string>

namespace vt::Http {
struct Answer;
}

class UpdateChecker : public QObject {
    Q_OBJECT
public:
    UpdateChecker();

    bool ShowNegativeResult = false;

    // Starts the request; the answer arrives later on the event loop.
    void Get(const QString& url);

    // One line: the newest version and, after a blank, the download address.
    static constexpr qint64 kLargestVersionFile = 4096;
    struct VersionFile {
        double version;               // 0 when the text does not start with a number
        std::string downloadAddress;  // as the file has it, line end included
    };
    static VersionFile ParseVersionFile(const QByteArray& body);

private:
    void replyFinished(const vt::Http::Answer& answer);
    void Event_PageReceived(const QByteArray& body);
    void offerDownload(double newVersion, const std::string& downloadAddress);
};
