#pragma once
// "Where To, Boss?": where every game begins. The player picks an area, maybe a starting place,
// a game length and a mode; "Let's Rock" hands these to a new game window. The last choices of
// area, length and mode carry over to the next new-game window through the settings.
#include <string>

#include "platform/Window.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class ZebraListBox;

class NewGame : public vt::AppWindow {
    Q_OBJECT
public:
    // Visible at once; the creator keeps it in Maintenance::loc.
    NewGame();

    QLabel* locpic = nullptr;
    QLabel* umbrellaname = nullptr;
    QLabel* StaticText2 = nullptr;
    ZebraListBox* places = nullptr;
    QPushButton* BevelButton1 = nullptr;
    QPushButton* BevelButton2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QComboBox* DayPop = nullptr;
    QGroupBox* modeGroup = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* timed = nullptr;
    QPushButton* PushButton3 = nullptr;

    void BevelButton1_Action();
    void BevelButton2_Action();
    void PushButton3_Action();
    void Event_EnableMenuItems() override;
    // The area editor has read the areas again: the window goes on showing its area, found by name,
    // and one that was deleted gives way to the area now in its place, so that "Let's Rock" always
    // starts in the area the window shows.
    void followAreas();
    // The next window offers the stored choice of area, as the first of a run does.
    static void ForgetChosenArea();

protected:
    void Event_Close() override;

private:
    void CreateControls();
    void AddMenuHandlers();
    void locpic_Open();
    void RadioButton1_Open();
    void DayPop_Open();
    void Event_Open();
    void RadioButton1_Close();
    void DayPop_Close();
    bool _FileClose_Action();
    void insertplaces(int index);
    int lastArea() const;
    void keepAreaInList();
    void enableChoices();
    bool shownAreaStillThere();

    // Index in Globals::umbrellas of the area shown.
    int umbrella = 0;
    // Its name, which still finds it after the list was read again.
    std::string shownArea_;
};
