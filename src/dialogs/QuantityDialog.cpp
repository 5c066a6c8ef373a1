/*
 * Builds the window shared by the buy and sell dialogs and keeps its quantity field in range. The
 * constructor lays out the controls from a Design and wires the field, the arrows and the two
 * buttons to their handlers. Subclasses fill in the price and limit labels and supply Limit(), the
 * up arrow and the confirm action. Every text change clamps the field to 0..Limit() and rewrites
 * the total as the field's value times thePrice. ShowTradeOnGameWindow is how a finished trade
 * reaches the game window.
 */
#include "dialogs/QuantityDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/MediaLoaders.h"
#include "game/Dealing.h"
#include "core/DealingControls.h"
#include "platform/Responder.h"
#include "platform/Text.h"

namespace {

// Every label is 20 pixels tall; only its position and width vary.
QLabel* addLabel(QWidget* parent, const std::string& text, int left, int top, int width) {
    auto* label = new QLabel(vt::Q(text), parent);
    label->setGeometry(left, top, width, 20);
    return label;
}

// All buttons sit on one row, 144 pixels down, so only their left edge and width vary.
QPushButton* addButton(QWidget* parent, const std::string& caption, int left, int width) {
    auto* button = new QPushButton(vt::Q(caption), parent);
    button->setGeometry(left, 144, width, 20);
    return button;
}

}  // namespace

std::string MoneyText(double amount) { return vt::Format(amount, "\\$###,###"); }

QuantityDialog::QuantityDialog(const Design& design)
    : vt::AppWindow(Kind::MovableModal, 335, 184), totalPrefix_(design.totalPrefix) {
    if (!design.closeBox) setWindowFlag(Qt::WindowCloseButtonHint, false);
    SetTitle(design.title);
    QWidget* area = content();

    Canvas1 = new GameCanvas(area);
    Canvas1->setGeometry(238, 14, 77, 89);
    Canvas1->SetBackdrop(Media::moneybag());

    StaticText3 = addLabel(area, design.prompt, 20, 83, design.promptWidth);

    howmuch = new SelectAllNumbers(area);
    howmuch->setGeometry(20, 109, 90, 22);
    howmuch->onTextChange = [this] { howmuch_TextChange(); };

    LittleArrows1 = new UpDownArrows(area);
    LittleArrows1->setGeometry(116, 109, 13, 23);
    connect(LittleArrows1, &UpDownArrows::up, this, [this] { LittleArrows1_Up(); });
    connect(LittleArrows1, &UpDownArrows::down, this, [this] { LittleArrows1_Down(); });

    PushButton1 = addButton(area, "Cancel", 164, 69);
    PushButton2 = addButton(area, design.confirm, 245, 70);
    // As the default button, Return confirms the trade.
    PushButton2->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    SetCancelButton(PushButton1);

    drugprice = addLabel(area, design.priceText, 20, 14, design.priceWidth);
    limitLabel_ = addLabel(area, design.limitText, 20, 33, design.limitWidth);
    totalLabel_ = addLabel(area, design.totalText, 20, 52, 206);

    // Focus starts in the field, so the player can type a quantity at once.
    howmuch->setFocus();
    CenterOnScreen();
}

void QuantityDialog::howmuch_TextChange() {
    // A limit below 0 would make the two corrections undo each other for ever.
    const int64_t limit = std::max<int64_t>(Limit(), 0);
    const double value = FieldValue();
    // SetText runs this handler again. The nested call finds the value in range and writes the
    // total, and then this call writes it again. Example: with a limit of 12, typing 40 sets "12",
    // and at a price of 300 the total reads the prefix followed by $3,600.
    if (value < 0) {
        howmuch->SetText("0");
    } else if (value > static_cast<double>(limit)) {
        howmuch->SetText(vt::Str(limit));
    }
    // The field is read again rather than reusing value, so the total follows the corrected text.
    totalLabel_->setText(vt::Q(totalPrefix_ + MoneyText(FieldValue() * thePrice)));
}

void QuantityDialog::LittleArrows1_Down() {
    curHM = FieldQuantity();
    // At 0 the arrow does nothing, so stepping down never writes a negative number.
    if (curHM == 0) return;
    curHM -= 1;
    SetField(curHM);
}

void QuantityDialog::PushButton1_Action() { Close(); }

double QuantityDialog::FieldValue() const { return vt::Val(howmuch->Text()); }

int64_t QuantityDialog::FieldQuantity() const { return vt::ToInteger(FieldValue()); }

void QuantityDialog::SetField(int64_t quantity) { howmuch->SetText(vt::Str(quantity)); }

void QuantityDialog::ShowModally() { vt::responder().RunModal(this); }

bool QuantityDialog::IsDrugIndex(int index) {
    // The bounds are checked before the element is read, and a null entry counts as no drug.
    return index >= 0 && index < static_cast<int>(Globals::currentDrugs.size()) && Globals::currentDrugs[index];
}

void QuantityDialog::ShowTradeOnGameWindow(int64_t change) {
    Dealing* game = Maintenance::vt;
    // Without a game window there is nothing to update, and the coat is left as it is.
    if (!game) return;
    game->coat += change;
    game->updt(1);
    game->updt(5);
    game->updatedruglist();
}
