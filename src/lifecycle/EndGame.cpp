#include "lifecycle/EndGame.h"

#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "core/Controls.h"
#include "core/Globals.h"
#include "core/HighSave.h"
#include "core/MediaLoaders.h"
#include "core/Preferences.h"
#include "core/DealingControls.h"
#include "lifecycle/HighScores.h"
#include "platform/Fonts.h"
#include "platform/Text.h"

namespace {

constexpr int kWidth = 331;
constexpr int kFoldedHeight = 164;
constexpr int kUnfoldedHeight = 354;
constexpr int kTableSize = 10;
constexpr int kMessageTextSize = 12;
constexpr int kSmallestTextSize = 8;
constexpr int kCloseOthersAfterMs = 100;
const char* const kNoName = "No name idiot";
const char* const kMoney = "\\$###,###";

QPointer<EndGame>& instance() {
    static QPointer<EndGame> window;
    return window;
}

QLabel* addLabel(QWidget* parent, const char* text, int left, int top, int width, int height = 20) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(left, top, width, height);
    return label;
}

std::string verdict(double netWorth) {
    if (netWorth <= 0) return "My my, what an unfortunate person you are! ";
    if (netWorth < 300000) return "Not too bad...not too good either. ";
    if (netWorth <= 999999) return "Not bad, my friend, not bad at all. ";
    if (netWorth <= 999999999) return "You retire a millionaire in Aruba! ";
    return "You retire a billionaire in Aruba! ";
}

// A game that ends before the clock has counted its first second was played in under one.
double moneyPerSecond(double money, int seconds) {
    return static_cast<double>(vt::ToInteger(money / std::max(seconds, 1)));
}

int64_t totalSpent() { return Globals::stats[1] + Globals::stats[2]; }

// The entry takes the position, everything below moves down one place and the former tenth drops
// out, so a table keeps its ten entries.
void enterAt(std::vector<std::string>& list, int position, const std::string& entry) {
    list.insert(list.begin() + position, entry);
    if (static_cast<int>(list.size()) > kTableSize) list.erase(list.begin() + kTableSize);
}

// The names list is joined with commas and has no escape for them.
std::string tableName(const std::string& typed) {
    std::string name = typed;
    name.erase(std::remove(name.begin(), name.end(), ','), name.end());
    return name.empty() ? kNoName : name;
}

}  // namespace

EndGame* EndGame::Get() {
    QPointer<EndGame>& window = instance();
    if (!window || window->isClosing()) window = new EndGame();
    return window;
}

EndGame::EndGame() : vt::AppWindow(Kind::MovableModal, kWidth, kFoldedHeight) {
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowModality(Qt::ApplicationModal);
    SetTitle("Game Over!");
    CreateControls();
    EditField1_Open();
    Event_Open();
    CenterOnScreen();
    CloseWindowsTimer->start();
}

void EndGame::CreateControls() {
    QWidget* c = content();
    Canvas1 = new GameCanvas(c);
    Canvas1->setGeometry(20, 14, 290, 70);
    Canvas1->SetBackdrop(Media::endgame1());

    // The message is drawn twice, the yellow copy one pixel down and right, so that it reads on
    // any part of the picture.
    const char* untold =
        "This is a long long long string of testing stuff with 345 numbers and $$$ dollar signs...can you see this "
        "negative? -546 billion!";
    StaticText3 = addLabel(Canvas1, untold, 25 - 20, 19 - 14, 285, 62);
    StaticText3->setStyleSheet("color: rgb(255, 235, 0); background: transparent;");
    endmsg = addLabel(Canvas1, untold, 24 - 20, 18 - 14, 286, 62);
    endmsg->setStyleSheet("color: rgb(0, 0, 0); background: transparent;");
    for (QLabel* message : {StaticText3, endmsg}) {
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        vt::SetTextSize(message, kMessageTextSize);
    }
    GroupBox1 = new QGroupBox(Canvas1);
    GroupBox1->setGeometry(0, 0, 290, 70);

    StaticText2 = addLabel(c, "Enter your name:", 20, 93, 112);
    EditField1 = new SelectAllField(c);
    EditField1->KeepOnOneLine();
    EditField1->setGeometry(135, 93, 175, 22);
    vt::SetTextSize(EditField1, 12);

    DisclosureTriangle1 = new QToolButton(c);
    DisclosureTriangle1->setGeometry(20, 127, 12, 12);
    DisclosureTriangle1->setCheckable(true);
    DisclosureTriangle1->setAutoRaise(true);
    DisclosureTriangle1->setArrowType(Qt::RightArrow);
    connect(DisclosureTriangle1, &QToolButton::toggled, this, [this] { DisclosureTriangle1_Action(); });
    StaticText1 = addLabel(c, "More statistics...", 38, 124, 132);
    StaticText1->installEventFilter(this);

    PushButton1 = new QPushButton("OK", c);
    PushButton1->setGeometry(241, 124, 69, 20);
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    // OK is the only way on from the statement, as it is for a close request.
    SetCancelButton(PushButton1);
    // A main window has no default-button handling of its own; Return must also work while the
    // name is being typed.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, PushButton1, &QPushButton::click);
    }

    CreateStatisticsLabels();

    CloseWindowsTimer = new QTimer(this);
    CloseWindowsTimer->setSingleShot(true);
    CloseWindowsTimer->setInterval(kCloseOthersAfterMs);
    connect(CloseWindowsTimer, &QTimer::timeout, this, [this] { CloseWindowsTimer_Action(); });
}

// They lie below the folded window's edge and come into view when the statistics unfold.
void EndGame::CreateStatisticsLabels() {
    QWidget* c = content();
    totalspent = addLabel(c, "Total spent:", 20, 162, 290);
    drugspent = addLabel(c, "Drugs:", 34, 181, 276);
    gunspent = addLabel(c, "Other:", 34, 200, 277);
    dailyearn = addLabel(c, "Average daily earnings:", 20, 219, 277);
    drugsdealtbox = addLabel(c, "Drugs dealt:", 20, 241, 285, 35);
    drugsdealtbox->setWordWrap(true);
    drugsdealtbox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    policeenc = addLabel(c, "Police encounters:", 20, 281, 290);
    muggers = addLabel(c, "Muggers:", 20, 300, 277);
    addicts = addLabel(c, "Addicts:", 20, 320, 277);
}

void EndGame::EditField1_Open() { EditField1->SetText(Preferences::LoadPref("highName")); }

void EndGame::Event_Open() {
    setupside();
    countFinishedGame();

    const int days = Globals::totaldays - 1;
    const std::string judged = verdict(Globals::cash);
    std::string message = "In " + vt::Str(days) + " days, you ended up with " +
                          vt::Format(Globals::cash, kMoney) + ". ";
    if (Globals::timedGame) {
        // From here on the cash is the score: money made per second of play.
        Globals::cash = moneyPerSecond(Globals::cash, Globals::secondsElapsed);
        message += "That means you made " + vt::Format(Globals::cash, kMoney) + " per second. ";
    }
    message += "You spent a total of " + vt::Format(static_cast<double>(totalSpent()), kMoney) + ". ";

    HighSave::GetHighs(days, Globals::timedGame);
    CheckForHigh();
    StaticText2->setVisible(gothigh);
    EditField1->setVisible(gothigh);

    std::string text = judged + message;
    if (gothigh) text += "You got a high score! Enter your name below.";
    showMessage(text);
}

void EndGame::countFinishedGame() {
    // Counted in a Double, so that the count stops at its largest value instead of wrapping.
    Globals::totalgames = vt::ToInt32(vt::Val(Preferences::LoadPref("totalGames")) + 1);
    Preferences::SavePref("totalGames", vt::Str(Globals::totalgames));
}

void EndGame::showMessage(const std::string& text) {
    for (QLabel* message : {endmsg, StaticText3}) {
        message->setText(vt::Q(text));
        vt::ShrinkTextToFit(message, kMessageTextSize, kSmallestTextSize);
    }
}

void EndGame::setupside() {
    auto money = [](double amount) { return vt::Format(amount, kMoney); };
    totalspent->setText(vt::Q("Total spent: " + money(static_cast<double>(totalSpent()))));
    drugspent->setText(vt::Q("Drugs: " + money(static_cast<double>(Globals::stats[1]))));
    gunspent->setText(vt::Q("Other: " + money(static_cast<double>(Globals::stats[2]))));
    dailyearn->setText(vt::Q("Average daily earnings: " +
                             vt::Format(Globals::cash / (Globals::totaldays - 1), kMoney)));
    policeenc->setText(vt::Q("Police encounters: " + vt::Str(Globals::stats[3])));
    muggers->setText(vt::Q("Muggers: " + vt::Str(Globals::stats[4]) + " (Stole " +
                           money(static_cast<double>(Globals::stats[5])) + ")"));
    addicts->setText(vt::Q("Addicts: " + vt::Str(Globals::stats[6])));
    // Shown with a blank after each comma, so that a long list wraps between the names.
    drugsdealtbox->setText(vt::Q("Drugs dealt: " + vt::Join(vt::Split(Globals::drugsdealt, ","), ", ")));
    // Sums of billions and a larger desktop font can outgrow the places laid out for them.
    const int textSize = vt::TextSizeOf(*StaticText2);
    for (QLabel* label : {totalspent, drugspent, gunspent, dailyearn, drugsdealtbox, policeenc, muggers, addicts,
                          StaticText2}) {
        vt::ShrinkTextToFit(label, textSize, kSmallestTextSize);
    }
}

// A score equal to an entry goes below it; the scores change here and are stored only by OK.
void EndGame::CheckForHigh() {
    std::vector<std::string> scores = vt::Split(HighSave::TheHighScores, ",");
    gothigh = false;
    // A table damaged or removed outside the game cannot take an entry; the statement still shows.
    if (static_cast<int>(scores.size()) < kTableSize) {
        Globals::error("EndGame::Open", "Exception occured");
        return;
    }
    for (int i = 0; i < kTableSize; ++i) {
        if (vt::Val(scores[i]) < Globals::cash) {
            enterAt(scores, i, vt::Format(Globals::cash, "#"));
            loc = i;
            gothigh = true;
            break;
        }
    }
    if (gothigh) HighSave::TheHighScores = vt::Join(scores, ",");
}

void EndGame::DisclosureTriangle1_Action() {
    const bool unfolded = DisclosureTriangle1->isChecked();
    DisclosureTriangle1->setArrowType(unfolded ? Qt::DownArrow : Qt::RightArrow);
    content()->setFixedSize(kWidth, unfolded ? kUnfoldedHeight : kFoldedHeight);
    StaticText1->setText(unfolded ? "Less statistics..." : "More statistics...");
}

// The words beside the triangle fold and unfold the statistics as the triangle does: they are what
// the player reads and clicks.
bool EndGame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == StaticText1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        DisclosureTriangle1->toggle();
        return true;
    }
    return AppWindow::eventFilter(watched, event);
}

void EndGame::PushButton1_Action() {
    // Pressed before the timer fired: the game's windows go now, and not the high-score window
    // about to open.
    if (CloseWindowsTimer->isActive()) {
        CloseWindowsTimer->stop();
        CloseWindowsTimer_Action();
    }
    if (gothigh) {
        enterNameInTable();
        HighSave::WriteHighs(HighSave::highsthatigot, Globals::timedGame);
        // On the disk at once: a crash or a power cut before the game quits must not take the entry.
        EditField1_Close();
        Preferences::SaveTable();
        new HighScores();
    }
    Close();
}

void EndGame::Event_CloseRequestWithoutCloseBox() { PushButton1->click(); }

void EndGame::enterNameInTable() {
    std::vector<std::string> names = vt::Split(HighSave::HighNames, ",");
    // A names list shorter than its scores would pair the new name with the wrong score.
    if (static_cast<int>(names.size()) < kTableSize) names.resize(kTableSize);
    enterAt(names, loc, tableName(EditField1->Text()));
    HighSave::HighNames = vt::Join(names, ",");
}

void EndGame::CloseWindowsTimer_Action() {
    // The game window then closes without asking to save and without opening a new-game window.
    Globals::dontAskSave = true;
    Globals::CloseAllWindows(this);
    Globals::dontAskSave = false;
}

void EndGame::EditField1_Close() { Preferences::SavePref("highName", EditField1->Text()); }

void EndGame::Event_Close() {
    EditField1_Close();
    // A closed statement no longer ends anything: the windows open by then belong to what comes next.
    CloseWindowsTimer->stop();
}
