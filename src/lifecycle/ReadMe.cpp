/*
 * Shows the read-me. Show first asks the system to open the RTF file. If that fails, it opens one
 * read-only window holding text drawn out of the RTF by PlainTextOfRtf. The converter scans the
 * bytes once, keeps a stack of hidden flags with one entry per open group, turns some control
 * words into characters, and drops groups that hold only document settings.
 */
#include "lifecycle/ReadMe.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QUrl>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Menu.h"
#include "platform/Files.h"
#include "platform/Responder.h"

namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 520;
constexpr int kMargin = 12;

QPointer<ReadMe>& instance() {
    static QPointer<ReadMe> window;
    return window;
}

QString readMePath() { return vt::Paths::Child(Globals::GetDataFolder(), "Read Me!.rtf"); }

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Groups that hold settings of the document rather than its text.
bool isHiddenGroup(const std::string& word) {
    static const std::set<std::string> hidden = {"fonttbl", "colortbl", "stylesheet", "info",  "pict",
                                                 "header",  "footer",   "object",     "themedata"};
    return hidden.count(word) != 0;
}

// What a control word puts into the text; empty for the ones that only format it.
QString textOfWord(const std::string& word, int parameter) {
    if (word == "par" || word == "sect") return QStringLiteral("\n\n");
    if (word == "line") return QStringLiteral("\n");
    if (word == "tab") return QStringLiteral("\t");
    if (word == "bullet") return QString(QChar(0x2022));
    if (word == "emdash") return QString(QChar(0x2014));
    if (word == "endash") return QString(QChar(0x2013));
    if (word == "lquote" || word == "rquote") return QStringLiteral("'");
    if (word == "ldblquote" || word == "rdblquote") return QStringLiteral("\"");
    if (word == "u") return QString(QChar(static_cast<char16_t>(parameter < 0 ? parameter + 65536 : parameter)));
    return QString();
}

}  // namespace

QString PlainTextOfRtf(const QByteArray& rtf) {
    const std::string text = rtf.toStdString();
    QString out;
    // Each '{' pushes its parent's flag, so everything nested inside a hidden group stays hidden.
    // '}' never pops the bottom entry, so unbalanced braces cannot empty the stack.
    std::vector<bool> hidden{false};
    bool skipFallback = false;  // the character that stands in for a \u character elsewhere
    auto put = [&](const QString& piece) {
        if (skipFallback) {
            skipFallback = false;
            return;
        }
        if (!hidden.back()) out += piece;
    };
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '{' || c == '}') {
            if (c == '{') hidden.push_back(hidden.back());
            if (c == '}' && hidden.size() > 1) hidden.pop_back();
            ++i;
            continue;
        }
        // Raw line breaks in RTF source are not text; breaks come from \par and \line.
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        // A plain byte, or a backslash at the very end, is taken as a Latin-1 character.
        if (c != '\\' || i + 1 == text.size()) {
            put(QString(QChar(static_cast<unsigned char>(c))));
            ++i;
            continue;
        }
        const char next = text[i + 1];
        // A hex escape gives one byte: \'e9 becomes character 233.
        if (next == '\'' && i + 3 < text.size() && hexValue(text[i + 2]) >= 0 && hexValue(text[i + 3]) >= 0) {
            put(QString(QChar(hexValue(text[i + 2]) * 16 + hexValue(text[i + 3]))));
            i += 4;
            continue;
        }
        // \* marks the current group as one to skip.
        if (next == '*') {
            hidden.back() = true;
            i += 2;
            continue;
        }
        // Of the control symbols, only \\, \{, \} and \~ produce text. Others, such as \-, are
        // dropped.
        if (!isLetter(next)) {
            if (next == '\\' || next == '{' || next == '}') put(QString(QChar(next)));
            if (next == '~') put(QStringLiteral(" "));
            i += 2;
            continue;
        }
        size_t end = i + 1;
        while (end < text.size() && isLetter(text[end])) ++end;
        const std::string word = text.substr(i + 1, end - i - 1);
        size_t numberEnd = end;
        if (numberEnd < text.size() && text[numberEnd] == '-') ++numberEnd;
        while (numberEnd < text.size() && isDigit(text[numberEnd])) ++numberEnd;
        // A '-' with no digits after it is not a parameter. i then stays at the end of the word,
        // so the '-' is read as text.
        const bool hasNumber = numberEnd > end && isDigit(text[numberEnd - 1]);
        const int parameter = hasNumber ? std::stoi(text.substr(end, numberEnd - end)) : 0;
        i = hasNumber ? numberEnd : end;
        if (i < text.size() && text[i] == ' ') ++i;  // the space that ends a control word is not text
        // The whole current group is hidden: "{\fonttbl ...}" adds nothing to the output.
        if (isHiddenGroup(word)) {
            hidden.back() = true;
            continue;
        }
        const QString piece = textOfWord(word, parameter);
        if (!piece.isEmpty()) put(piece);
        if (word == "u") skipFallback = true;
    }
    // Trimming removes the breaks that a trailing \par would leave at the end.
    return out.trimmed();
}

void ReadMe::Show() {
    // When the system opens the file, no window is made.
    if (vt::responder().Open(QUrl::fromLocalFile(readMePath()))) return;
    QPointer<ReadMe>& window = instance();
    // The file is read only when a new window is built; an open window is brought to the front as
    // it is.
    if (!window || window->isClosing()) {
        const std::optional<QByteArray> file = vt::Files::Read(readMePath());
        window = new ReadMe(file ? PlainTextOfRtf(*file) : QStringLiteral("The Read Me file could not be found."));
    }
    window->show();
    window->raise();
    window->activateWindow();
}

ReadMe::ReadMe(const QString& text) : vt::AppWindow(Kind::Document, kWidth, kHeight) {
    SetTitle("Read Me");
    SetClosesOnEscape(true);
    textView = new QPlainTextEdit(content());
    // The text fills the window inside the margin: 536 by 496.
    textView->setGeometry(kMargin, kMargin, kWidth - 2 * kMargin, kHeight - 2 * kMargin);
    textView->setReadOnly(true);
    textView->setPlainText(text);
    bindMenu("FileClose", [this] { return _FileClose_Action(); });
    CenterOnScreen();
}

void ReadMe::Event_EnableMenuItems() {
    if (QAction* item = FileClose()) item->setEnabled(true);
}

bool ReadMe::_FileClose_Action() {
    Close();
    return false;
}
