#pragma once
// "Transaction Record": every purchase, sale and payment of the game and the total spent. One
// instance for the whole run, kept in Maintenance::tr; every logged transaction refills it while
// it is shown (Dealing::updt(7)).
#include <string>

#include "platform/Window.h"

class QLabel;
class ZebraListBox;

// "Total spent: " and the money spent on drugs and on everything else, as the record shows it.
std::string TotalSpentText();

class TransactionRecord : public vt::AppWindow {
    Q_OBJECT
public:
    // Visible at once, filled and at its saved position.
    TransactionRecord();

    ZebraListBox* transbox = nullptr;
    QLabel* totalspent = nullptr;

    // Rebuilds the rows from Globals::transactions and scrolls to the newest.
    void UpdateTransactions();
    void Event_EnableMenuItems() override;

protected:
    void Event_Close() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void allowHeightChanges();
    void Event_Open();
    void AddMenuHandlers();
    bool _FileClose_Action();
};
