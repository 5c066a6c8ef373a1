#pragma once
// "Game Over!": the statement at the end of a game. It judges the final net worth, counts the
// finished game, and when the score makes the top ten of its length and mode takes the player's
// name for the table. A moment after it opens it closes every other window, the game's included.
#include <string>

#include "platform/Window.h"

class GameCanvas;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class SelectAllField;

class EndGame : public vt::AppWindow {
    Q_OBJECT
public:
    // The open statement, or a new one judging the game that just ended; the caller shows it.
    static EndGame* Get();

    // The score entered the loaded high-score table.
    bool gothigh = false;

    GameCanvas* Canvas1 = nullptr;
    QLabel* StaticText3 = nullptr;  // the message's yellow shadow
    QLabel* endmsg = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* StaticText2 = nullptr;
    SelectAllField* EditField1 = nullptr;
    QToolButton* DisclosureTriangle1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QLabel* totalspent = nullptr;
    QLabel* drugspent = nullptr;
    QLabel* gunspent = nullptr;
    QLabel* dailyearn = nullptr;
    QLabel* drugsdealtbox = nullptr;
    QLabel* policeenc = nullptr;
    QLabel* muggers = nullptr;
    QLabel* addicts = nullptr;
    QTimer* CloseWindowsTimer = nullptr;

    void DisclosureTriangle1_Action();
    void PushButton1_Action();
    void CloseWindowsTimer_Action();

protected:
    void Event_Close() override;
    // The window has no close box; a close request from the window system is taken as OK.
    void Event_CloseRequestWithoutCloseBox() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The table position, 0 (best) to 9, the score was entered at; meaningful only while gothigh.
    int loc = 0;

    void CheckForHigh();
    void setupside();

private:
    EndGame();
    void CreateControls();
    void CreateStatisticsLabels();
    void EditField1_Open();
    void Event_Open();
    void EditField1_Close();
    void countFinishedGame();
    void showMessage(const std::string& text);
    void enterNameInTable();
};
