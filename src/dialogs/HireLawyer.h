#pragma once
// A lawyer who gets the player out of an arrest, for a fee per day that the day cycle pays.
// Offered by the day's events while no lawyer is hired, which call HireLawyer::Get()->Show();
// Show() returns once the player has hired, refused or closed the offer.
#include "platform/Window.h"

class GameCanvas;
class QLabel;
class QPushButton;

class HireLawyer : public vt::AppWindow {
    Q_OBJECT
public:
    // The open offer, or a new one with a newly drawn fee.
    static HireLawyer* Get();
    // Shows the offer modally and returns once it has closed.
    void Show();

    GameCanvas* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QPushButton* PushButton1 = nullptr;  // "Hire"
    QPushButton* PushButton2 = nullptr;  // "Don't Hire"

    void PushButton1_Action();
    void PushButton2_Action();

private:
    HireLawyer();
    void Event_Open();

    int rate = 0;
    bool showing_ = false;
};
