#pragma once
// "Preferences": the player's seven settings on two tabs. Each control shows its setting when the
// window opens and stores it when the window closes, however it closes; closing then writes the
// settings file.
#include <vector>

#include "platform/Window.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;
class TextField;

class Prefs : public vt::AppWindow {
    Q_OBJECT
public:
    // The open Preferences window, or a new one; the caller shows it.
    static Prefs* Get();

    QTabWidget* TabPanel1 = nullptr;
    QCheckBox* soundcheck = nullptr;
    QCheckBox* arrowcheck = nullptr;
    QCheckBox* onlycheck = nullptr;
    QCheckBox* savecheck = nullptr;
    QCheckBox* updChk = nullptr;
    QLabel* StaticText1 = nullptr;
    QSlider* tSlide = nullptr;
    QLabel* StaticText7 = nullptr;
    QLabel* StaticText10 = nullptr;
    QFrame* Separator1 = nullptr;
    QLabel* StaticText2 = nullptr;
    TextField* login = nullptr;
    QLabel* StaticText6 = nullptr;
    TextField* pass = nullptr;
    QPushButton* PushButton2 = nullptr;

    void arrowcheck_Action();
    void tSlide_ValueChanged();
    // Save
    void PushButton2_Action();
    void Event_EnableMenuItems() override;

protected:
    void Event_Close() override;

private:
    Prefs();
    void CreateControls();
    void CreateGeneralTab();
    void CreateAccountTab();
    void AddMenuHandlers();
    void ShowTab(int index);

    void soundcheck_Open();
    void arrowcheck_Open();
    void savecheck_Open();
    void updChk_Open();
    void login_Open();
    void pass_Open();
    void tSlide_Open();
    void Event_Open();

    void soundcheck_Close();
    void arrowcheck_Close();
    void savecheck_Close();
    void updChk_Close();
    void login_Close();
    void pass_Close();
    void tSlide_Close();
    bool _FileClose_Action();

    // The controls of each tab, shown only while their tab is.
    std::vector<QWidget*> generalTab_;
    std::vector<QWidget*> accountTab_;
};
