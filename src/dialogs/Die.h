#pragma once
// The arrest window. Made anew for every arrest and filled at once:
//     auto* d = new Die();
//     d->SetMessage(msg);
// SetMessage draws the jail sentence (none with a lawyer), fills the text and then runs the
// window modally through vt::responder().RunModal, returning once the player has pressed its
// button. Without a lawyer the button applies the arrest to the game in Maintenance::vt and ends
// the day through Dealing::go while the window is still open, so the next day's windows (or the
// end of the game) may come up before SetMessage returns. The window deletes itself when it
// closes: do not touch the pointer after SetMessage returns.
#include <string>

#include "platform/Window.h"

class GameCanvas;
class QLabel;
class QPushButton;

class Die : public vt::AppWindow {
    Q_OBJECT
public:
    Die();

    // Jail days: 1..3, plus 2 with the vest; 0 with a lawyer.
    int sent = 0;

    GameCanvas* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QPushButton* PushButton1 = nullptr;

    // "Damn" (or "Sweet"): applies the outcome and closes the window.
    void PushButton1_Action();
    // s: the sentence put before the arrest text; "" for none.
    void SetMessage(const std::string& s);
};
