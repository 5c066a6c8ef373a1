#pragma once
// "Vantorra Highs": one of the ten top-ten tables (five game lengths, two modes) as the settings
// keep it. The player picks the table with two popups, can restore its defaults, and can submit
// one of its entries to the online score server under his dealer account.
#include <QByteArray>
#include <string>

#include "platform/Window.h"

class PopupMenu;
class QPushButton;
class ScoreSocket;
class ZebraListBox;
namespace vt::Http {
struct Answer;
}

class HighScores : public vt::AppWindow {
    Q_OBJECT
public:
    // The window of the Extras menu: the open one, or a new one; the caller shows it.
    static HighScores* Get();
    // Visible at once, on the normal table of the game length last chosen for a new game.
    HighScores();

    ZebraListBox* highbox = nullptr;
    PopupMenu* daypop = nullptr;
    PopupMenu* modePop = nullptr;
    QPushButton* PushButton2 = nullptr;  // Reset Highs
    QPushButton* PushButton1 = nullptr;  // Submit High
    ScoreSocket* sendsock = nullptr;

    void daypop_Change();
    void modePop_Change();
    void PushButton1_Action();
    void PushButton2_Action();
    void sendsock_PageReceived(const vt::Http::Answer& page);
    void sendsock_Error(int code);
    void Event_EnableMenuItems() override;

protected:
    void Event_Close() override;

    void UpdateHighs();
    std::string EncodeHigh(const std::string& score) const;
    void getSelectedHighs();

private:
    void CreateControls();
    void CreateButtons();
    void fitTenRows();
    void AddMenuHandlers();
    void Event_Open();
    bool _FileClose_Action();
    // 15, 30, 60, 90 or 120 as the day popup names it.
    int selectedDays() const;
    bool selectedTimed() const;
};
