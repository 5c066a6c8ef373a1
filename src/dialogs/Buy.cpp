/*
 * Runs the quantity dialog for buying one drug. UpdateData reads the drug's name and price from
 * Globals::currentDrugs and works out how many units the cash and the free coat space allow. It
 * presets the field to that number and shows the dialog modally. The Buy button then takes the
 * typed quantity, charges the cash, passes the units to the drug, logs the trade and adds the drug
 * to the list of drugs dealt.
 */
#include "dialogs/Buy.h"

#include <QLabel>
#include <algorithm>
#include <cmath>

#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "game/Dealing.h"
#include "platform/Text.h"

namespace {

int64_t freeCoatSpace() {
    Dealing* game = Maintenance::vt;
    return game ? game->coatmax - game->coat : 0;
}

// Each drug's name is listed once, in the order of its first purchase.
void noteDrugDealt(const std::string& name) {
    if (Globals::drugsdealt.empty()) {
        Globals::drugsdealt = name;
        return;
    }
    // Example: with "Weed,Acid" stored, "Acid" is found and nothing changes, while "Speed" turns
    // the list into "Weed,Acid,Speed".
    const std::vector<std::string> names = vt::Split(Globals::drugsdealt, ",");
    if (std::find(names.begin(), names.end(), name) != names.end()) return;
    Globals::drugsdealt += "," + name;
}

}  // namespace

QuantityDialog::Design Buy::design() {
    return {"Buy", "How much do you want?", 154, "Buy", "Cost: $4,541", 206, "You can afford: 0", 206,
            "Total cost: $0", "Total cost: ", false};
}

int64_t AffordableQuantity(double cash, int price, int64_t freeSpace) {
    if (price <= 0) return 0;
    // A quotient beyond the integer range converts to the largest integer, so the space caps it.
    const int64_t affordable = vt::ToInteger(std::floor(cash / price));
    // Example: cash 1000 at price 300 gives floor(3.33) = 3. With 10 free units the result is 3,
    // with 2 it is 2, and a coat over its limit (free space -2) gives 0.
    return std::max<int64_t>(std::min(affordable, freeSpace), 0);
}

Buy::Buy() : QuantityDialog(design()), icanafford(limitLabel()), totalcost(totalLabel()) {}

void Buy::UpdateData(int index) {
    if (!IsDrugIndex(index)) {
        Close();
        return;
    }
    id = index;
    const Drug& drug = *Globals::currentDrugs[id];
    theDrug = drug.GetName();
    thePrice = drug.GetPrice();
    canAfford = AffordableQuantity(Globals::cash, thePrice, freeCoatSpace());
    SetTitle("Buy: " + theDrug);
    drugprice->setText(vt::Q("Cost: " + MoneyText(thePrice)));
    icanafford->setText(vt::Q("You can afford: " + vt::Str(canAfford)));
    SetField(canAfford);
    // The arrow steps from curHM, so a dialog that starts at the limit ignores Up until the
    // quantity has been lowered.
    curHM = canAfford;
    ShowModally();
}

void Buy::LittleArrows1_Up() {
    if (curHM == canAfford) return;
    curHM += 1;
    SetField(curHM);
}

void Buy::PushButton2_Action() {
    const int64_t q = FieldQuantity();
    curHM = q;
    const int64_t cost = q * thePrice;
    Globals::cash -= static_cast<double>(cost);
    Globals::currentDrugs[id]->Buy(q);
    ShowTradeOnGameWindow(q);
    Globals::stats[1] += cost;
    Globals::TransAdd("Buy", theDrug, q, thePrice);
    noteDrugDealt(theDrug);
    Close();
}
