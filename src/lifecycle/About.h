#pragma once
// "About Vantorra": the logo with the running version, the credits, a link to the maker's site
// and how many games the player has finished. One window, made again after it was closed.
#include "platform/Window.h"

class QLabel;
class QFrame;

class About : public vt::AppWindow {
    Q_OBJECT
public:
    // The open About window, or a new one; the caller shows it.
    static About* Get();

    QLabel* Canvas1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText3 = nullptr;
    QWidget* Canvas2 = nullptr;
    QLabel* linktext = nullptr;
    QLabel* StaticText6 = nullptr;
    QLabel* StaticText5 = nullptr;
    QFrame* Separator1 = nullptr;

    void Event_EnableMenuItems() override;

private:
    About();
    void CreateControls();
    void StaticText2_Open();
    void StaticText6_Open();
    void Canvas2_MouseEnter();
    void Canvas2_MouseExit();
    bool Canvas2_MouseDown();
    void AddMenuHandlers();
    bool _FileClose_Action();
    void setLinkColour(const QColor& colour);
    void fitLinkRow();
};
