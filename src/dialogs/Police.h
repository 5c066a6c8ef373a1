#pragma once
// The gunfight with the police. Dealing::openPolice makes a new window for every encounter and
// calls setMessage(opening line) at once:
//     auto* p = new Police();
//     p->setMessage(msg);
// Creating the window counts the encounter, draws the officers' strength and plays the siren;
// setMessage shows the opening line and the window and returns at once. The caller goes on to its
// end; the fight is then played out by the player's clicks, and whatever it leads to (the arrest
// window, its jail days, the end of the game) runs from those clicks. The window deletes itself
// when the fight is over: keep a QPointer if you need to look at it later.
#include <string>

#include "platform/Window.h"

class GameCanvas;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

class Police : public vt::AppWindow {
    Q_OBJECT
public:
    Police();

    // The officers' remaining health; they are dead at 0 or below.
    int policehealth = 0;
    // Set by a run attempt that the police missed; read by the Run! button after fire().
    bool runaway = false;

    GameCanvas* Canvas1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* plcmsg = nullptr;
    QLabel* pistolbox = nullptr;
    QLabel* riflebox = nullptr;
    QLabel* StaticText5 = nullptr;
    QProgressBar* healthbar = nullptr;
    QLabel* healthpercent = nullptr;
    GameCanvas* Canvas2 = nullptr;  // the rifle
    GameCanvas* Canvas3 = nullptr;  // the handgun
    QPushButton* BevelButton3 = nullptr;

    void pistolbox_Open();
    void riflebox_Open();
    void healthbar_Open();
    void healthpercent_Open();
    void BevelButton3_Action();
    bool Canvas2_MouseDown(int x, int y);
    bool Canvas3_MouseDown(int x, int y);
    void Event_Open();
    void updateHealth();
    // type 0 the handgun, else the rifle; level 1..3 of that weapon; flee 1 a run attempt instead
    // of a shot. May close the window (officers dead) or hand over to the arrest window.
    void fire(int type, int level, int flee);
    // Closes this window and opens the arrest window in its place.
    void die();
    // Shows the opening line and the window, and returns without waiting for the fight.
    void setMessage(const std::string& s);
};
