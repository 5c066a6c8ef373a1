#include "lifecycle/UpdateChecker.h"

#include <QCoreApplication>
#include <QUrl>

#include "core/AppInfo.h"
#include "core/Globals.h"
#include "core/Preferences.h"
#include "platform/Http.h"
#include "platform/Responder.h"
#include "platform/Text.h"

namespace {

// The address comes from a server: only a web page may be opened from it, never a local file,
// a script or any other handler on the player's machine.
QUrl webAddress(const std::string& text) {
    // The version file usually ends with a line break, which belongs to no address.
    QUrl url(vt::Q(text).trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return QUrl();
    QString scheme = url.scheme().toLower();
    if (scheme != "http" && scheme != "https") return QUrl();
    return url;
}

QUrl productSite() { return QUrl(vt::Q(Config::Get(Config::kProductSite)) + "/"); }

}  // namespace

// Owned by the application, so that a check still waiting when the program quits goes with it.
UpdateChecker::UpdateChecker() : QObject(qApp) {}

void UpdateChecker::Get(const QString& url) {
    vt::Http::Request request;
    request.url = QUrl(url);
    request.followRedirects = true;
    vt::Http::Send(std::move(request), {Config::RequestTimeoutMs(), kLargestVersionFile},
                   [this](const vt::Http::Answer& answer) { replyFinished(answer); }, this);
}

void UpdateChecker::replyFinished(const vt::Http::Answer& answer) {
    // Any page the server sends counts, error pages included, and so does one far longer than a
    // version file: it names no version. A request that got no answer in time stays silent like
    // a failed connection.
    if (answer.answered) Event_PageReceived(answer.tooLarge ? QByteArray() : answer.body);
    deleteLater();
}

UpdateChecker::VersionFile UpdateChecker::ParseVersionFile(const QByteArray& body) {
    const std::string text = body.toStdString();
    return {vt::Val(vt::NthField(text, " ", 1)), vt::NthField(text, " ", 2)};
}

void UpdateChecker::Event_PageReceived(const QByteArray& body) {
    const VersionFile offered = ParseVersionFile(body);
    double newVersion = offered.version;
    double current = vt::Val(vt::S(AppInfo::ShortVersion()));
    if (current < newVersion) {
        offerDownload(newVersion, offered.downloadAddress);
    } else if (ShowNegativeResult) {
        Globals::ShowStandardConfirm("No updates available", "You are using the latest version of Vantorra", "OK", "",
                                     "");
    }
}

void UpdateChecker::offerDownload(double newVersion, const std::string& downloadAddress) {
    // A question of its own: the program's name stands as its title, not the whole sentence.
    vt::Question offer;
    offer.message = vt::Q("There is a new version of Vantorra (" + vt::Str(newVersion) +
                          ") available as a free download. Would you like to download it now?");
    offer.action = "Download Now";
    offer.cancel = "View Website";
    offer.alternate = "No, Thanks";
    // Escape declines: "View Website", the cancel button, opens the browser too.
    offer.escape = 3;
    offer.icon = vt::Icon::Question;
    const int answer = vt::responder().Ask(offer);
    if (answer == 1) {
        // Without a usable address the download is still found on the product's site.
        QUrl download = webAddress(downloadAddress);
        vt::responder().Open(download.isValid() ? download : productSite());
    } else if (answer == 2) {
        vt::responder().Open(productSite());
    }
}
