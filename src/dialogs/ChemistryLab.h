#pragma once
// A chemistry student who makes one drug for the player every day, for a daily wage that the day
// cycle pays. Offered by the day's events while no student works for the player, which call
// ChemistryLab::Get()->Show(); Show() returns once the player has hired, refused or closed it.
#include <string>

#include "platform/Window.h"

class GameCanvas;
class QLabel;
class QPushButton;

class ChemistryLab : public vt::AppWindow {
    Q_OBJECT
public:
    // The open offer, or a new one with a newly drawn drug and wage.
    static ChemistryLab* Get();
    // Shows the offer modally and returns once it has closed.
    void Show();

    GameCanvas* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QPushButton* PushButton1 = nullptr;  // "Hire"
    QPushButton* PushButton2 = nullptr;  // "Don't Hire"

    int howmuch = 0;     // wage per day
    int whichdrug = 0;   // index in Globals::currentDrugs
    std::string drugname;

    void PushButton1_Action();
    void PushButton2_Action();

private:
    ChemistryLab();
    void Event_Open();

    bool showing_ = false;
};
