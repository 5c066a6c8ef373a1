#pragma once
// The buy dialog: how many units of one drug to buy, at most what the cash pays for and the coat
// still holds. The game window's Buy button makes a new one for every purchase and calls
// UpdateData(index) at once; UpdateData shows the dialog modally and returns when it has closed,
// so the button's handler goes on with the purchase already made (or cancelled). The dialog
// deletes itself when it closes: nobody keeps it.
#include "dialogs/QuantityDialog.h"

class QLabel;

class Buy : public QuantityDialog {
    Q_OBJECT
public:
    Buy();

    QLabel* const icanafford;
    QLabel* const totalcost;

    // index: the drug's place in Globals::currentDrugs. Takes its name and today's price, works
    // out the limit, presets the field to it and runs the dialog until it closes.
    void UpdateData(int index);

    // Steps from the quantity the dialog last set, not from what was typed since.
    void LittleArrows1_Up() override;
    void PushButton2_Action() override;

protected:
    int64_t Limit() const override { return canAfford; }

private:
    static Design design();

    int64_t canAfford = 0;
};

// The most units the cash pays for at `price`, capped by the free coat space; never below 0, and
// 0 for a drug without a price.
int64_t AffordableQuantity(double cash, int price, int64_t freeSpace);
