#pragma once
// Stolen police body armour for sale: it raises the most health the player can have. Offered by
// the day's events while the player owns none, which call KevlarVest::Get()->Show(); Show()
// returns once the player has bought, refused or closed the offer.
#include "platform/Window.h"

class GameCanvas;
class QLabel;
class QPushButton;

class KevlarVest : public vt::AppWindow {
    Q_OBJECT
public:
    // The open offer, or a new one with a newly drawn price.
    static KevlarVest* Get();
    // Shows the offer modally and returns once it has closed.
    void Show();

    GameCanvas* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QPushButton* PushButton1 = nullptr;  // "Buy"
    QPushButton* PushButton2 = nullptr;  // "No, Thanks"

    void PushButton1_Action();
    void PushButton2_Action();

private:
    KevlarVest();
    void Event_Open();

    int vestPrice = 0;
    bool showing_ = false;
};
