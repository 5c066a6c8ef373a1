#pragma once
// The sell dialog: how many units of one drug to sell, at most the units held when it opened. The
// game window's Sell button makes a new one for every sale and calls UpdateData(index) at once;
// UpdateData shows the dialog modally and returns when it has closed, so the button's handler
// goes on with the sale already made (or cancelled). The dialog deletes itself when it closes:
// nobody keeps it.
#include "dialogs/QuantityDialog.h"

class QLabel;

class Sell : public QuantityDialog {
    Q_OBJECT
public:
    Sell();

    QLabel* const canafford;
    QLabel* const totalsale;

    // index: the drug's place in Globals::currentDrugs. Takes its name, today's price and the
    // units held, presets the field to the units held and runs the dialog until it closes.
    void UpdateData(int index);

    // Steps from the quantity in the field; the field's correction holds the limit.
    void LittleArrows1_Up() override;
    // Refuses more than the units held with a message and stays open.
    void PushButton2_Action() override;

protected:
    int64_t Limit() const override { return theQty; }

private:
    static Design design();

    int64_t theQty = 0;
};
