#include "lifecycle/HighScores.h"

#include <QHeaderView>
#include <QPointer>
#include <QPushButton>

#include "core/PopupMenu.h"
#include "core/Controls.h"
#include "core/HighSave.h"
#include "core/Menu.h"
#include "core/Preferences.h"
#include "lifecycle/ScoreSubmission.h"
#include "platform/Text.h"

namespace {

constexpr int kRows = 10;
const char* const kDayCounts = "15,30,60,90,120";

QPointer<HighScores>& instance() {
    static QPointer<HighScores> window;
    return window;
}

QPushButton* addButton(QWidget* parent, const char* caption, int left) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(left, 208, 107, 20);
    return button;
}

}  // namespace

HighScores* HighScores::Get() {
    QPointer<HighScores>& window = instance();
    if (!window || window->isClosing()) window = new HighScores();
    return window;
}

HighScores::HighScores() : vt::AppWindow(Kind::Document, 497, 248) {
    SetTitle("Vantorra Highs");
    SetClosesOnEscape(true);
    CreateControls();
    AddMenuHandlers();
    fitTenRows();
    CenterOnScreen();
    Event_Open();
    show();
}

// The list shows all ten ranks at once: where the desktop's text is taller than the list was
// laid out for, the list and the window grow and the row of controls below moves down.
void HighScores::fitTenRows() {
    const int needed = highbox->header()->sizeHint().height() + kRows * highbox->RowHeight() +
                       2 * highbox->frameWidth();
    const int growth = needed - highbox->height();
    if (growth <= 0) return;
    highbox->resize(highbox->width(), needed);
    for (QWidget* control : {static_cast<QWidget*>(daypop), static_cast<QWidget*>(modePop),
                             static_cast<QWidget*>(PushButton1), static_cast<QWidget*>(PushButton2)}) {
        control->move(control->x(), control->y() + growth);
    }
    content()->setFixedSize(content()->width(), content()->height() + growth);
}

void HighScores::CreateControls() {
    QWidget* c = content();
    highbox = new ZebraListBox(c, 3);
    highbox->setGeometry(20, 14, 457, 182);
    highbox->SetColumnWidths("24,45%");
    highbox->SetHasHeading(true);
    highbox->header()->setSectionResizeMode(QHeaderView::Fixed);
    highbox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    highbox->SetVerticalGridLines(true);

    daypop = new PopupMenu(c);
    daypop->setGeometry(247, 208, 111, 20);
    daypop->addItems({"15 days", "30 days", "60 days", "90 days", "120 days"});
    daypop->onChange = [this] { daypop_Change(); };

    modePop = new PopupMenu(c);
    modePop->setGeometry(139, 208, 96, 20);
    modePop->addItems({"Normal", "Clockrush"});
    modePop->onChange = [this] { modePop_Change(); };

    CreateButtons();
    setTabOrder(daypop, highbox);
    setTabOrder(highbox, PushButton1);
    setTabOrder(PushButton1, PushButton2);
    setTabOrder(PushButton2, modePop);

    sendsock = new ScoreSocket(this);
    sendsock->onPageReceived = [this](const vt::Http::Answer& page) { sendsock_PageReceived(page); };
    sendsock->onError = [this](int code) { sendsock_Error(code); };
}

void HighScores::CreateButtons() {
    QWidget* c = content();
    PushButton2 = addButton(c, "Reset Highs", 20);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    PushButton1 = addButton(c, "Submit High", 370);
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
}

void HighScores::AddMenuHandlers() {
    bindMenu("FileClose", [this] { return _FileClose_Action(); });
}

void HighScores::Event_Open() {
    Preferences::LoadPos(this);
    int days = vt::ToInt32(vt::Val(Preferences::LoadPref("playingDays")));
    // A value the new-game window never writes shows the first table rather than none.
    if (days < 0 || days >= daypop->count()) days = 0;
    // Its change handler loads and shows the table.
    daypop->SetListIndex(days);
}

int HighScores::selectedDays() const {
    return vt::ToInt32(vt::Val(vt::NthField(kDayCounts, ",", daypop->ListIndex() + 1)));
}

bool HighScores::selectedTimed() const { return modePop->ListIndex() != 0; }

void HighScores::getSelectedHighs() { HighSave::GetHighs(selectedDays(), selectedTimed()); }

void HighScores::daypop_Change() {
    getSelectedHighs();
    UpdateHighs();
}

void HighScores::modePop_Change() {
    getSelectedHighs();
    UpdateHighs();
}

// Always the ten ranks in table order; the scores of both modes read as money.
void HighScores::UpdateHighs() {
    highbox->DeleteAllRows();
    highbox->SetHeading(0, "#");
    highbox->SetHeading(1, "Name");
    highbox->SetHeading(2, "Grand Total");
    for (int rank = 1; rank <= kRows; ++rank) {
        const std::string name = vt::NthField(HighSave::HighNames, ",", rank);
        const double score = vt::Val(vt::NthField(HighSave::TheHighScores, ",", rank));
        highbox->AddRow({vt::Str(rank), name, vt::Format(score, "\\$###,###")});
    }
    highbox->SetColumnCount(3);
}

// Only the table shown goes back to its defaults, without a question.
void HighScores::PushButton2_Action() {
    HighSave::HighNames = HighSave::kDefaultNames;
    const bool timed = selectedTimed();
    HighSave::TheHighScores = timed ? HighSave::kDefaultSpeedScores : HighSave::kDefaultNormalScores;
    HighSave::WriteHighs(selectedDays(), timed);
    // Kept as the entries are: a crash before the game quits must not bring the old table back.
    Preferences::SaveTable();
    UpdateHighs();
}

void HighScores::Event_EnableMenuItems() {
    if (QAction* item = FileClose()) item->setEnabled(true);
}

bool HighScores::_FileClose_Action() {
    Close();
    return false;
}

void HighScores::Event_Close() { Preferences::SavePos(this); }
