/*
 * Builds the rival dealer's demand and settles it. Event_Open, run from the constructor, reads the
 * name lists from the data folder, draws a first name, a last name and a price, and writes out the
 * demand. Get keeps at most one demand alive through a QPointer. Pay takes the price from cash and
 * records the payment; Leave moves to the area's next place and runs the day through the game
 * window. Both then close the window. When cash is below the price, both buttons are handed to
 * Offer::Disable.
 */
#include "dialogs/TerritoryTaken.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <vector>

#include "core/Area.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/MessageBox.h"
#include "dialogs/OfferWindow.h"
#include "game/Dealing.h"
#include "core/DealingControls.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

// The price is drawn from 3000 to 16000, both ends included.
constexpr int kLowestPrice = 3000, kHighestPrice = 16000;
// Places are numbered 0 to 4, and leaving from the last one wraps back to 0.
constexpr int kLastPlace = 4;
constexpr int kButtonTextSize = 12;
// Stands in for a name the data file does not give, so that the demand still reads well.
const char* const kNoFirstName = "Mister";
const char* const kNoLastName = "Nobody";

// Splitting on single spaces leaves empty pieces where spaces repeat; these are dropped, so "Al
// Bo" gives two names.
std::vector<std::string> namesOf(const std::string& line) {
    std::vector<std::string> names;
    for (const std::string& name : vt::Split(line, " ")) {
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

// Line 1 of "Names" holds the first names, line 2 the last names; read anew at every demand.
void readNames(std::vector<std::string>& first, std::vector<std::string>& last) {
    const QString path = vt::Paths::Child(vt::Paths::Child(Globals::GetDataFolder(), "Strings"), "Names");
    // A missing or unreadable file gives no lines. Both lists then stay empty, the error is
    // reported, and drawName uses the fallback names.
    const std::optional<QByteArray> bytes = vt::Files::Read(path, vt::Files::kTextFileLimit);
    const std::vector<std::string> lines = bytes ? vt::TextLines(bytes->toStdString()) : std::vector<std::string>{};
    // A file with a single line fills only the first names; the error is still reported, and the
    // last name falls back.
    if (!lines.empty()) first = namesOf(lines[0]);
    if (lines.size() > 1) last = namesOf(lines[1]);
    if (first.empty() || last.empty()) {
        Globals::error("TerritoryTaken::Open", "No first or last names in " + vt::S(path));
    }
}

std::string drawName(const std::vector<std::string>& names, const char* fallback) {
    if (names.empty()) return fallback;
    // InRange(1, size) minus 1 yields an index from 0 to size-1: with three names, 1..3 becomes
    // 0..2.
    return names[Globals::rng().InRange(1, static_cast<int64_t>(names.size())) - 1];
}

}  // namespace

TerritoryTaken* TerritoryTaken::Get() {
    static QPointer<TerritoryTaken> instance;
    return Offer::OpenOrMake(instance, [] { return new TerritoryTaken(); });
}

TerritoryTaken::TerritoryTaken() : AppWindow(Kind::MovableModal, 466, 150) {
    SetTitle("Territory Taken");
    QWidget* area = content();

    Canvas1 = new GameCanvas(area);
    Canvas1->setGeometry(20, 14, 48, 48);
    // The canvas draws through Canvas1_Paint whenever it repaints.
    Canvas1->onPaint = [this](QPainter& g) { Canvas1_Paint(g); };
    StaticText1 = Offer::AddSentence(area, 80, 14, 366, 84);
    PushButton1 = Offer::AddButton(area, "Pay", 377, 110, 69, kButtonTextSize);
    PushButton1->setDefault(true);
    PushButton2 = Offer::AddButton(area, "Leave", 296, 110, 69, kButtonTextSize);
    // Leaving passes a day; Escape turns the demand down as the close box does.
    SetClosesOnEscape(true);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    Event_Open();
    CenterOnScreen();
}

void TerritoryTaken::Show() { Offer::ShowModally(this, showing_); }

void TerritoryTaken::PushButton1_Action() {
    Dealing* game = Maintenance::vt;
    // Without a game window nothing is charged, and the window only closes.
    if (game) {
        Globals::cash -= stayPrice;
        game->updt(1);
        Offer::RecordPayment("Pay", theName, 1, stayPrice, 2);
    }
    Close();
}

void TerritoryTaken::PushButton2_Action() {
    // The day that passes may open further windows, end the game and close this window and the
    // game window with it.
    QPointer<TerritoryTaken> self(this);
    Dealing* game = Maintenance::vt;
    if (game && game->currentArea) {
        Area& area = *game->currentArea;
        // Example: from place 2 the player moves to place 3, and from place 4 back to place 0.
        int next = area.GetLocation() + 1;
        if (next > kLastPlace) next = 0;
        area.MoveTo(next);
        game->go();
    }
    // The isClosing check keeps a close that is already under way from being started a second
    // time.
    if (self && !self->isClosing()) self->Close();
}

void TerritoryTaken::Canvas1_Paint(QPainter& g) {
    QStyle* style = Canvas1->style();
    // The warning icon is sized by the style's message-box metric and painted at the canvas's top
    // left.
    const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, Canvas1);
    style->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, Canvas1).paint(&g, QRect(0, 0, size, size));
}

void TerritoryTaken::Event_Open() {
    WindowAlpha::ApplySetting(this);
    std::vector<std::string> first, last;
    readNames(first, last);
    const std::string firstName = drawName(first, kNoFirstName);
    theName = firstName + " " + drawName(last, kNoLastName);
    stayPrice = static_cast<int>(Globals::rng().InRange(kLowestPrice, kHighestPrice));
    StaticText1->setText(vt::Q("You've entered the territory of the notorious dealer " + theName +
                               ", and he doesn't like the competition. He's offered to let you stay, for a price, "
                               "but if you can't pay he would prefer if you found a new town to deal in. His price "
                               "is " +
                               Offer::Money(stayPrice) + ". You have " + Offer::Money(Globals::cash) + "."));
    // Cash equal to the price is enough; only cash below the price counts as short.
    if (Globals::cash < stayPrice) Offer::Disable(PushButton1, PushButton2);
}
