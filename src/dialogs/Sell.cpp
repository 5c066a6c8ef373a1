/*
 * Builds the sell dialog on top of QuantityDialog. The design names the labels, and UpdateData
 * loads one drug's name, price and holding, then runs the dialog. Confirming credits the cash,
 * takes the units out of the drug and the coat, logs the transaction and closes the dialog.
 */
#include "dialogs/Sell.h"

#include <QLabel>

#include "core/Controls.h"
#include "core/Globals.h"
#include "core/MediaLoaders.h"
#include "core/Preferences.h"
#include "platform/Text.h"

namespace {

void playCashRegister() {
    if (Preferences::sounds) Media::Play(Media::cashregister());
}

}  // namespace

QuantityDialog::Design Sell::design() {
    return {"Sell", "How much do you want to sell?", 202, "Sell", "Price:", 202, "You have:", 204,
            "Total sale:", "Total sale: ", true};
}

// The base is built first, so its limit and total labels already exist when these constant
// pointers take them.
Sell::Sell() : QuantityDialog(design()), canafford(limitLabel()), totalsale(totalLabel()) {}

void Sell::UpdateData(int index) {
    if (!IsDrugIndex(index)) {
        Close();
        return;
    }
    id = index;
    const Drug& drug = *Globals::currentDrugs[id];
    theDrug = drug.GetName();
    thePrice = drug.GetPrice();
    theQty = drug.GetQuantity();
    SetTitle("Sell: " + theDrug);
    drugprice->setText(vt::Q("Price: " + MoneyText(thePrice)));
    canafford->setText(vt::Q("You have: " + vt::Str(theQty)));
    // Presetting the field runs the text correction, so the total shows the whole holding at once:
    // 7 units at $250 read "Total sale: $1,750".
    SetField(theQty);
    curHM = theQty;
    ShowModally();
}

void Sell::LittleArrows1_Up() {
    curHM = FieldQuantity() + 1;
    SetField(curHM);
}

void Sell::PushButton2_Action() {
    const int64_t q = FieldQuantity();
    curHM = q;
    if (q > theQty) {
        Globals::dlog("You don't have that much to sell.");
        return;
    }
    playCashRegister();
    Globals::cash += static_cast<double>(q * thePrice);
    Drug& drug = *Globals::currentDrugs[id];
    drug.Sell(q);
    ShowTradeOnGameWindow(-q);
    Globals::TransAdd("Sell", theDrug, q, thePrice);
    // With nothing left, the bought price is reset to 0.
    if (drug.GetQuantity() == 0) drug.SetBoughtPrice(0);
    Close();
}
