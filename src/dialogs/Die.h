#pragma once
// The arrest window. Made anew for every arrest and filled at once:
//     auto* d = new Die();
//     d->SetMessage(msg);
// SetMessage draws the jail sentence (none with a lawyer), fills the text, shows the window and
// returns; its caller does not wait. The game window takes no input until the player has pressed
// the button, which applies the arrest to the game in Maintenance::vt and, without a lawyer, ends
// the day through Dealing::go while the window is still open, so the next day's windows (or the
// end of the game) may come up before it closes. A close request from the window system does what
// the button does. The window deletes itself when it closes.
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

protected:
    void Event_CloseRequestWithoutCloseBox() override;

private:
    // The outcome is applied once, however often the button or a close request comes.
    bool answered_ = false;
};
