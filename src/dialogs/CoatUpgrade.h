#pragma once
// A bigger coat for sale: 25 more units of room. Offered by the day's events, which call
// CoatUpgrade::Get()->Show(); Show() returns once the player has bought or refused.
#include "platform/Window.h"

class GameCanvas;
class QLabel;
class QPushButton;

class CoatUpgrade : public vt::AppWindow {
    Q_OBJECT
public:
    // The open offer, or a new one with a newly drawn price.
    static CoatUpgrade* Get();
    // Shows the offer modally and returns once it has closed.
    void Show();

    GameCanvas* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QPushButton* PushButton1 = nullptr;  // "Don't Buy"
    QPushButton* PushButton2 = nullptr;  // "Buy"

    int coatcost = 0;

    void PushButton1_Action();
    void PushButton2_Action();

private:
    CoatUpgrade();
    void Event_Open();

    bool showing_ = false;
};
