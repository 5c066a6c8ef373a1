#pragma once
// The "Urgent Message" window through which the game speaks during play.
#include "platform/Window.h"

class QLabel;
class QPushButton;

class MessageBox : public vt::AppWindow {
    Q_OBJECT
public:
    // The open message window, or a new one showing Globals::dlog_message.
    static MessageBox* Get();

    QWidget* Canvas1 = nullptr;  // the warning icon
    QLabel* themsg = nullptr;
    QPushButton* PushButton1 = nullptr;

    void Event_EnableMenuItems() override;

private:
    MessageBox();
    void Event_Open();
    void PushButton1_Action();
    bool _FileClose_Action();
};

namespace WindowAlpha {
// percent 0 opaque .. 100 fully transparent.
void SetWindowAlpha(QWidget* window, int percent);
// Applies the player's "windowAlpha" setting.
void ApplySetting(QWidget* window);
}  // namespace WindowAlpha
