/*
 * Builds the one-off cheap offer and settles it. The constructor lays out the window and calls
 * Event_Open, which draws the drug, halves its lowest price and draws the batch size. Get keeps at
 * most one offer alive through a QPointer. The field is clamped to the batch. Take Offer checks
 * coat room and cash before rolling for the sting: a refused purchase leaves the window open for a
 * new amount, while a sting or a sale closes it.
 */
#include "dialogs/ShadyDeal.h"

#include <QLabel>
#include <QPushButton>

#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/MediaLoaders.h"
#include "core/MessageBox.h"
#include "dialogs/OfferWindow.h"
#include "game/Dealing.h"
#include "core/DealingControls.h"
#include "platform/Text.h"

namespace {
// The batch is drawn from 1 to 30 units, both ends included.
constexpr int kSmallestBatch = 1, kLargestBatch = 30;
constexpr int kStingChance = 5;
}  // namespace

ShadyDeal* ShadyDeal::Get() {
    // The QPointer empties when the window is deleted, so the next Get draws a new offer.
    static QPointer<ShadyDeal> instance;
    return Offer::OpenOrMake(instance, [] { return new ShadyDeal(); });
}

ShadyDeal::ShadyDeal() : AppWindow(Kind::MovableModal, 522, 154) {
    SetTitle("Shady Deal");
    QWidget* area = content();

    Canvas1 = new GameCanvas(area);
    Canvas1->setGeometry(20, 14, 160, 120);
    Canvas1->SetBackdrop(Media::shadydeal1());
    StaticText1 = Offer::AddSentence(area, 192, 14, 310, 49);
    StaticText2 = Offer::AddLabel(area, "How much do you want?", 192, 75, 161, 20);
    EditField1 = new SelectAllNumbers(area);
    EditField1->setGeometry(358, 74, 38, 22);
    EditField1->onTextChange = [this] { EditField1_TextChange(); };
    StaticText3 = Offer::AddLabel(area, "units.", 403, 75, 37, 20);
    PushButton1 = Offer::AddButton(area, "Take Offer", 408, 114, 94);
    PushButton1->setDefault(true);
    PushButton2 = Offer::AddButton(area, "Refuse Offer", 284, 114, 112);
    SetCancelButton(PushButton2);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    // This runs inside the constructor, so the drug and the batch are drawn once per window. If no
    // drug can be drawn, the window is closed before it is ever shown.
    Event_Open();
    EditField1->setFocus();
    CenterOnScreen();
}

void ShadyDeal::Show() { Offer::ShowModally(this, showing_); }

// Example: with a batch of 12, typing 50 turns the field into "12", and typing a negative number
// turns it into "0".
void ShadyDeal::EditField1_TextChange() {
    const double wanted = vt::Val(EditField1->Text());
    if (wanted < 0) {
        EditField1->SetText("0");
    } else if (wanted > howmuch) {
        EditField1->SetText(vt::Str(howmuch));
    }
}

void ShadyDeal::PushButton1_Action() {
    Dealing* game = Maintenance::vt;
    if (!game) {
        Close();
        return;
    }
    const int64_t n = vt::ToInteger(vt::Val(EditField1->Text()));
    const int64_t cost = n * newprice;
    // The coat is checked before the money, so when both fall short the coat message is the one
    // shown. Both refusals return without closing, so the player can enter a smaller amount.
    if (game->coat + n > game->coatmax) {
        StaticText1->setText("There is not enough room in your coat!");
        return;
    }
    if (cost > Globals::cash) {
        StaticText1->setText("You don't have enough money!");
        return;
    }
    // Only a purchase that passed both checks can be a sting; a sting buys nothing and takes no
    // cash, and the window still closes behind the police window.
    if (Globals::chanceRoll(kStingChance)) {
        game->openPolice("Damn! You got busted by undercover cops!");
    } else {
        Globals::currentDrugs[whichdrug]->Buy(n);
        game->coat += n;
        Globals::cash -= static_cast<double>(cost);
        Offer::RecordPayment("Buy", drugname, n, newprice, 1);
        game->updt(1);
        game->updt(5);
        game->updatedruglist();
    }
    Close();
}

void ShadyDeal::PushButton2_Action() { Close(); }

void ShadyDeal::Event_Open() {
    WindowAlpha::ApplySetting(this);
    whichdrug = Offer::DrawDrugOnSale();
    if (whichdrug < 0) {
        // Without a running market there is nothing to sell.
        Close();
        return;
    }
    const Drug& drug = *Globals::currentDrugs[whichdrug];
    // Example: a lowest price of 1500 gives 750 a unit.
    newprice = vt::ToInt32(drug.GetMinPrice() / 2.0);
    howmuch = static_cast<int>(Globals::rng().InRange(kSmallestBatch, kLargestBatch));
    drugname = drug.GetName();
    StaticText1->setText(vt::Q("A man is offering you a cheap price on " + drugname + ". He has " + vt::Str(howmuch) +
                               " units to sell at " + Offer::Money(newprice) + " each. You have " +
                               Offer::Money(Globals::cash) + "."));
    // The field starts at the whole batch, which the clamp leaves unchanged.
    EditField1->SetText(vt::Str(howmuch));
}
