// The market list, its trend pictures, and trading from it.
#include <QPushButton>

#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Preferences.h"
#include "dialogs/Buy.h"
#include "dialogs/Sell.h"
#include "game/Dealing.h"
#include "platform/Text.h"

namespace {

// These picture names go into the arrows array and are loaded by updatedruglist.
const char* const kUp = "uparrow.gif";
const char* const kDown = "downarrow.gif";
const char* const kCross = "x.gif";

// The comparison ignores case, so preference values such as "Never" or "ONLY" still match.
bool sameText(const std::string& a, const std::string& b) {
    return vt::Q(a).compare(vt::Q(b), Qt::CaseInsensitive) == 0;
}

// setarrows and updatedruglist both stop at this count, so the market shows at most sixteen drugs.
int marketSize() { return std::min<int>(16, static_cast<int>(Globals::currentDrugs.size())); }

// A held drug is judged against what the player paid for it, any other against yesterday.
std::string trendOf(const Drug& drug) {
    // A held drug at 500 bought for 600 shows the down arrow; a price equal to the reference
    // counts as up.
    if (drug.GetQuantity() != 0) return drug.GetPrice() < drug.GetBoughtPrice() ? kDown : kUp;
    if (!drug.IsAvailable()) return kCross;
    return drug.GetPrice() < drug.GetOldPrice() ? kDown : kUp;
}

// The lower of today's price and the minimum; the minimum when the drug has no price today.
int dumpPrice(const Drug& drug) {
    const int price = drug.GetPrice();
    const int minimum = drug.GetMinPrice();
    // With a minimum of 200: price 300 dumps at 200, price 150 at 150, and price 0 at 200.
    return (minimum < price || price == 0) ? minimum : price;
}

}  // namespace

void Dealing::DrugsBox_Open() {
    DrugsBox->SetHeading(0, "\u2206");
    DrugsBox->SetHeading(1, "Qty");
    DrugsBox->SetHeading(2, "Drug");
    DrugsBox->SetHeading(3, "Price");
}

bool Dealing::DrugsBox_SortColumn(int) { return true; }

void Dealing::setarrows() {
    const std::string mode = Preferences::LoadPref("arrows");
    // Any mode other than "never" or "only" shows a trend on every drug.
    const bool never = sameText(mode, "never");
    const bool onlyHeld = sameText(mode, "only");
    for (int i = 0; i < marketSize(); ++i) {
        const Drug& drug = *Globals::currentDrugs[i];
        if (never || (onlyHeld && drug.GetQuantity() == 0)) {
            arrows[i] = "";
        } else {
            arrows[i] = trendOf(drug);
        }
        // This runs after the mode test, so an unpriced drug shows the cross even in "never" mode.
        if (drug.GetPrice() == 0) arrows[i] = kCross;
    }
}

void Dealing::updatedruglist() {
    // The selection is restored by row position, not by drug, so it can land on another drug if
    // rows were skipped differently.
    const int selected = DrugsBox->ListIndex();
    std::vector<ZebraListBox::Row> rows;
    rows.reserve(marketSize());
    // The trend pictures lie on the row's stripe or selection, which shows round them.
    constexpr bool kWhiteTransparent = true;
    for (int i = 0; i < marketSize(); ++i) {
        const Drug& drug = *Globals::currentDrugs[i];
        // Skipped drugs make row numbers differ from drug indexes; drugIndexOfRow maps back
        // through the name.
        if (!drug.IsValid() || !drug.IsPriceValid()) continue;
        rows.push_back({{"", vt::Str(drug.GetQuantity()), drug.GetName(), vt::Format(drug.GetPrice(), "\\$###,###")},
                        arrows[i].empty() ? nullptr : Globals::LoadInPicture(arrows[i], kWhiteTransparent)});
    }
    DrugsBox->SetRows(rows);
    DrugsBox->SetListIndex(selected);
}

int Dealing::drugIndexOfRow(int row) const {
    // A row of -1, as when nothing is selected, returns -1 too; so does a name found in neither
    // list.
    if (row < 0 || row >= DrugsBox->ListCount()) return -1;
    const std::string name = DrugsBox->Cell(row, 2);
    // Bounding by both sizes keeps the returned index valid in drugArray and in currentDrugs.
    const int known = std::min<int>(static_cast<int>(drugArray.size()), static_cast<int>(Globals::currentDrugs.size()));
    for (int i = 0; i < known; ++i) {
        if (drugArray[i] == name) return i;
    }
    return -1;
}

int Dealing::selectedDrugIndex() const { return drugIndexOfRow(DrugsBox->ListIndex()); }

void Dealing::DrugsBox_Change() {
    const int index = selectedDrugIndex();
    if (index < 0) {
        BuyButton->setEnabled(false);
        SellButton->setEnabled(false);
        return;
    }
    const Drug& drug = *Globals::currentDrugs[index];
    // Room is tested as inequality, not as coat being below coatmax.
    const bool coatHasRoom = coatmax - coat != 0;
    BuyButton->setEnabled(coatHasRoom && static_cast<double>(drug.GetPrice()) <= Globals::cash && drug.IsAvailable());
    SellButton->setEnabled(drug.GetQuantity() != 0 && drug.IsAvailable());
}

void Dealing::DrugsBox_DoubleClick() {
    // A double-click buys only when DrugsBox_Change has enabled Buy.
    if (BuyButton->isEnabled()) BuyButton->click();
}

void Dealing::BuyButton_Action() {
    const int index = selectedDrugIndex();
    // The price check is repeated here because the button's state is set only when the selection
    // changes.
    if (index < 0 || !Globals::currentDrugs[index]->IsPriceValid()) return;
    auto* window = new Buy();
    window->UpdateData(index);
}

void Dealing::SellButton_Action() {
    const int index = selectedDrugIndex();
    if (index < 0 || !Globals::currentDrugs[index]->IsPriceValid()) return;
    auto* window = new Sell();
    window->UpdateData(index);
}

void Dealing::DumpStashButton_Action() {
    // Every drug is dumped, including those beyond the sixteen shown and those not valid in this
    // market.
    for (int i = 0; i < static_cast<int>(Globals::currentDrugs.size()); ++i) {
        Drug& drug = *Globals::currentDrugs[i];
        const int64_t quantity = drug.GetQuantity();
        if (quantity == 0) continue;
        const int price = dumpPrice(drug);
        // The price is widened to 64 bits before multiplying, so a large quantity cannot overflow
        // an int.
        Globals::cash += static_cast<double>(static_cast<int64_t>(price) * quantity);
        Globals::TransAdd("Sell", drug.GetName(), quantity, price);
        drug.SetQuantity(0);
    }
    // With every quantity set to zero the coat holds nothing.
    coat = 0;
    updt(1);
    updt(5);
    // Rebuilding the list shows the zeroed quantities.
    updatedruglist();
}
