/*
 * Sends one high-score entry to the score server and reports the answer. PushButton1_Action
 * gathers the account login and stored password, the days and mode, and the selected score, then
 * sets up the shared ScoreSocket in order: headers cleared, User-Agent and Referer set, the form
 * set, and the post sent. The Referer carries ScoreRecord's scrambled record of the score.
 * ScoreSocket keeps headers and body between calls and passes each answer to onPageReceived or
 * onError. Only the exact reply strings are understood; any other reply is logged by status and
 * length alone.
 */
#include "lifecycle/ScoreSubmission.h"

#include "core/PopupMenu.h"
#include "core/AppInfo.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/Globals.h"
#include "core/HighSave.h"
#include "core/Preferences.h"
#include "lifecycle/HighScores.h"
#include "platform/Http.h"
#include "platform/Random.h"
#include "platform/Responder.h"
#include "platform/Text.h"

namespace {

const char* const kSubmitPath = "/dealer/high_submit.php";
const char* const kSignUpPath = "/dealer/signup.shtml";

QUrl productSite() { return QUrl(vt::Q(Config::Get(Config::kProductSite))); }

// setPath replaces any path the configured site has rather than appending to it.
QUrl productPage(const char* path) {
    QUrl page = productSite();
    page.setPath(path);
    return page;
}

// The record travels in the Referer, on the host's "www." name.
QUrl refererAddress(const std::string& record) {
    QUrl referer = ScoreSubmission::SubmissionAddress();
    const QString host = referer.host();
    if (!host.startsWith("www.", Qt::CaseInsensitive)) referer.setHost("www." + host);
    // setQuery replaces any query the address had; the record is letters only, so it needs no
    // escaping.
    referer.setQuery("sid=" + vt::Q(record));
    return referer;
}

// application/x-www-form-urlencoded: a blank as "+", everything but letters, digits and "-._~"
// as "%" and two hex digits.
QByteArray formEncoded(const std::string& text) {
    // toPercentEncoding writes a literal "+" as "%2B" first, so the later "+" can only mean a
    // blank.
    return QByteArray::fromStdString(text).toPercentEncoding().replace("%20", "+");
}

std::string storedPassword() {
    return Engine::decrypt(Preferences::LoadPref("dealerPass"), Config::Get(Config::kPasswordKey));
}

void askForAccount() {
    const int answer = Globals::ShowStandardConfirm(
        "Dealer Account Required",
        "It is required that you sign up for a dealer account before submitting highs. Please click the button below "
        "to sign up and then enter your chosen username and password into the Vantorra preferences.",
        "Sign Up", "No, Thanks", "");
    // Only answer 1 opens the sign-up page; any other answer does nothing.
    if (answer == 1) vt::responder().Open(productPage(kSignUpPath));
}

void offerNewVersion() {
    const int answer = Globals::ShowStandardConfirm(
        "New Version Available",
        "Your version of Vantorra is outdated. Please download the latest version from the website.", "Visit Website",
        "Visit Later", "");
    if (answer == 1) vt::responder().Open(productPage("/"));
}

}  // namespace

ScoreSocket::ScoreSocket(QObject* parent) : QObject(parent) {}

void ScoreSocket::ClearRequestHeaders() { headers_.clear(); }

void ScoreSocket::SetRequestHeader(const QByteArray& name, const QByteArray& value) {
    // Headers accumulate in order until cleared, and a repeated name is sent twice.
    headers_.emplace_back(name, value);
}

void ScoreSocket::SetFormData(const Form& form) {
    QByteArrayList pairs;
    for (const auto& [name, value] : form) pairs << formEncoded(name) + "=" + formEncoded(value);
    // For example, ("login", "a b") and ("pass", "x&y") become "login=a+b&pass=x%26y".
    body_ = pairs.join('&');
}

void ScoreSocket::Post(const QUrl& url) {
    vt::Http::Request request;
    request.url = url;
    request.method = "POST";
    request.headers = headers_;
    // Content-Type is added to each request here and never stored in headers_, so
    // ClearRequestHeaders cannot remove it.
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    request.body = body_;
    // The form holds the account's password: it goes to the configured host and nowhere else,
    // so a redirect is an answer like any other.
    request.followRedirects = false;
    // pending_ is a QPointer and is already null once its exchange has been deleted.
    if (pending_) pending_->Drop();
    pending_ = vt::Http::Send(std::move(request), {Config::RequestTimeoutMs(), kLargestReply},
                              [this](const vt::Http::Answer& answer) { replyFinished(answer); }, this);
}

void ScoreSocket::replyFinished(const vt::Http::Answer& answer) {
    // Cleared before the callbacks run, so a Post made from inside one does not drop an exchange
    // that has already finished.
    pending_ = nullptr;
    if (answer.answered) {
        if (onPageReceived) onPageReceived(answer);
    } else if (onError) {
        onError(answer.error);
    }
}

namespace ScoreRecord {

const char* const kDigitLetters = "QhTbWmKrYe";
const char* const kFillerAlphabet = "QhTbWmKrYeaCdFgJnPsUvXz";
const char kSeparator = 'L';

namespace {
constexpr int kFillerLow = 15, kFillerHigh = 30;

// At least 15 letters, at most 30: a fresh bound is drawn before every letter.
std::string filler(vt::Random& random) {
    const std::string alphabet = kFillerAlphabet;
    std::string letters;
    for (int i = 1; i <= random.InRange(kFillerLow, kFillerHigh); ++i) {
        letters += alphabet[static_cast<size_t>(random.LessThan(static_cast<int64_t>(alphabet.size())))];
    }
    return letters;
}
}  // namespace

std::string Encode(const std::string& score) {
    vt::Random random;
    std::string digits;
    for (char c : score) {
        // Characters other than digits are dropped. For example, "1,250" becomes "hTmQ".
        if (c >= '0' && c <= '9') digits += kDigitLetters[c - '0'];
    }
    std::string record = filler(random);
    record += kSeparator;
    record += digits;
    record += kSeparator;
    // The separator appears in neither the filler nor the digit letters, so the two separators
    // mark exactly where the digits begin and end.
    return record + filler(random);
}

}  // namespace ScoreRecord

namespace ScoreSubmission {

QUrl SubmissionAddress() {
    QUrl address = productPage(kSubmitPath);
    // Only plain http is upgraded, and a host on this machine keeps it.
    if (address.scheme() == "http" && !vt::Http::IsThisMachine(address.host())) address.setScheme("https");
    return address;
}

std::string DescribeReply(const vt::Http::Answer& page) {
    const std::string length = vt::Str(static_cast<int64_t>(page.body.size()));
    // For example, "status 500, more than 4096 bytes" for a reply that was cut.
    return "status " + vt::Str(page.status) + ", " + (page.tooLarge ? "more than " : "") + length + " bytes";
}

}  // namespace ScoreSubmission

std::string HighScores::EncodeHigh(const std::string& score) const { return ScoreRecord::Encode(score); }

void HighScores::PushButton1_Action() {
    // row is 1-based for NthField; row 0 is the case the code treats as no high being selected.
    const int row = highbox->ListIndex() + 1;
    if (row == 0) {
        Globals::dlog("You need to select a high to submit first!");
        return;
    }
    // Cleared before the login check, so an attempt that stops early leaves no headers from the
    // previous post.
    sendsock->ClearRequestHeaders();
    ScoreSocket::Form form;
    const std::string login = Preferences::LoadPref("dealerLogin");
    if (login.empty()) {
        askForAccount();
        return;
    }
    form.emplace_back("login", login);
    form.emplace_back("pass", storedPassword());
    getSelectedHighs();
    // The row-th comma-separated field of the saved highs, counted from 1.
    const std::string score = vt::NthField(HighSave::TheHighScores, ",", row);
    form.emplace_back("days", vt::Str(selectedDays()));
    form.emplace_back("mode", vt::Str(modePop->ListIndex()));
    sendsock->SetRequestHeader("User-Agent", "Vantorra/" + AppInfo::ShortVersion().toUtf8());
    sendsock->SetRequestHeader("Referer", refererAddress(EncodeHigh(score)).toEncoded());
    sendsock->SetFormData(form);
    sendsock->Post(ScoreSubmission::SubmissionAddress());
}

void HighScores::sendsock_PageReceived(const vt::Http::Answer& page) {
    const QByteArray& body = page.body;
    // The comparisons are exact: a trailing line break or blank makes the reply unexpected.
    if (body == "SUCCESS 0") {
        Globals::ShowInfo("Thanks for your high submission. Unfortunately, your high did not make the tables.");
    } else if (body == "SUCCESS 1") {
        Globals::ShowInfo("Thanks for your high submission. You got an all time high!");
    } else if (body == "SUCCESS 2") {
        Globals::ShowInfo("You have already submitted this high score!");
    } else if (body == "BAD PASSWORD") {
        Globals::ShowInfo(
            "Your login or password was incorrect. Please make sure it is typed correctly in the preferences.");
    } else if (body == "BAD VERSION") {
        offerNewVersion();
    } else {
        // Only the status and length reach the log, never the body, which could echo the password.
        Globals::error("sendsock::PageReceived", "Unexpected return value: " + ScoreSubmission::DescribeReply(page));
    }
}

// code is the vt::Http::Error passed on by ScoreSocket's onError.
void HighScores::sendsock_Error(int code) { Globals::error("sendsock::Error", "Submission error: " + vt::Str(code)); }
