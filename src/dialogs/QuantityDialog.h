#pragma once
// What the buy and sell dialogs have in common: one small window with a quantity field that is
// held between 0 and the dialog's limit whatever the player types or pastes, arrows that step
// it, the total that follows it, and a cancel and a confirm button. The dialogs take the drug's
// figures once, when they open, and trade on them when confirmed; they are shown modally so that
// nothing else can change the cash, the coat or the drug while one is open.
#include <cstdint>
#include <string>

#include "platform/Window.h"

class GameCanvas;
class QLabel;
class QPushButton;
class SelectAllNumbers;
class UpDownArrows;

class QuantityDialog : public vt::AppWindow {
    Q_OBJECT
public:
    GameCanvas* Canvas1 = nullptr;
    QLabel* StaticText3 = nullptr;
    SelectAllNumbers* howmuch = nullptr;
    UpDownArrows* LittleArrows1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QLabel* drugprice = nullptr;

    // Runs on every change of the field's text, typed, pasted or set by the dialog itself.
    void howmuch_TextChange();
    virtual void LittleArrows1_Up() = 0;
    void LittleArrows1_Down();
    // Cancel: closes without any change.
    void PushButton1_Action();
    // Buy or Sell.
    virtual void PushButton2_Action() = 0;

protected:
    struct Design {
        std::string title;
        std::string prompt;
        int promptWidth;
        std::string confirm;
        std::string priceText;
        int priceWidth;
        std::string limitText;
        int limitWidth;
        std::string totalText;
        // Put before the total in the money pattern.
        std::string totalPrefix;
        bool closeBox;
    };
    explicit QuantityDialog(const Design& design);

    QLabel* limitLabel() const { return limitLabel_; }
    QLabel* totalLabel() const { return totalLabel_; }

    // The most the field may hold.
    virtual int64_t Limit() const = 0;
    // The field's text read as a number: the number it starts with, 0 when none.
    double FieldValue() const;
    // The field's value as a whole quantity.
    int64_t FieldQuantity() const;
    void SetField(int64_t quantity);
    // Shows the dialog modally and returns once it has closed; the dialog is gone by then.
    void ShowModally();
    // True when the index names a drug of the running game.
    static bool IsDrugIndex(int index);
    // Moves the coat load by `change` and has the game window show the new cash, coat and market.
    static void ShowTradeOnGameWindow(int64_t change);

    int64_t curHM = 0;
    int id = 0;
    std::string theDrug;
    int thePrice = 0;

private:
    QLabel* limitLabel_ = nullptr;
    QLabel* totalLabel_ = nullptr;
    std::string totalPrefix_;
};

// "$1,234": how the dialogs write money.
std::string MoneyText(double amount);
