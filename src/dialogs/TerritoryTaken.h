#pragma once
// A rival dealer wants money for letting the player stay in his town; leaving instead moves the
// player to the area's next place and costs the day. Opened by the day's events, which call
// TerritoryTaken::Get()->Show(); Show() returns once the player has paid, left or closed it.
// Leaving runs the next day while the window is still open: a demand drawn by that day finds this
// window before the player, and its Show() returns at once.
#include <string>

#include "platform/Window.h"

class GameCanvas;
class QLabel;
class QPainter;
class QPushButton;

class TerritoryTaken : public vt::AppWindow {
    Q_OBJECT
public:
    // The open demand, or a new one with a newly drawn dealer and price.
    static TerritoryTaken* Get();
    // Shows the demand modally and returns once it has closed.
    void Show();

    GameCanvas* Canvas1 = nullptr;  // the caution sign
    QLabel* StaticText1 = nullptr;
    QPushButton* PushButton1 = nullptr;  // "Pay"
    QPushButton* PushButton2 = nullptr;  // "Leave"

    std::string theName;
    int stayPrice = 0;

    void PushButton1_Action();
    void PushButton2_Action();
    void Canvas1_Paint(QPainter& g);

private:
    TerritoryTaken();
    void Event_Open();

    bool showing_ = false;
};

