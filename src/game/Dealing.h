#pragma once
// The game window: the market, the player's state and the turn engine. One window per game;
// every other window reaches it through Maintenance::vt, reads and writes its public fields and
// asks it to redraw a part of the status display with updt(code).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Media.h"
#include "platform/Window.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPainter;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QWidget;

class Area;
class ZebraListBox;
class SelectAllNumbers;
class GameCanvas;
class UpDownArrows;

class Dealing : public vt::AppWindow {
    Q_OBJECT
public:
    Dealing();

    // ---- Player state of this game -------------------------------------------------------
    std::string airportarea;
    std::string airportcity;
    bool nointerest = false;
    std::vector<std::string> divmsgs;
    std::vector<std::string> multmsgs;
    bool policeChase = false;
    bool pistolActive = false;
    bool bodyarmor = false;
    int health = 0;
    int healthmax = 0;
    // Units carried and capacity; 64-bit because drug quantities are.
    int64_t coat = 0;
    int64_t coatmax = 0;
    int lawyerRate = 0;
    std::vector<std::string> priceRecord;
    int days = 0;
    bool loanToday = false;
    std::shared_ptr<Area> currentArea;
    int rifle = 0;
    int pistol = 0;
    // 0: hired (1) or not, 1: index of the drug he makes, 2: daily wage.
    std::array<int, 3> chemLab{0, 0, 0};
    int currentUmbrella = 0;

    // ---- Controls, top left: player and day ------------------------------------------------
    QLabel* location = nullptr;
    QLabel* cashbox = nullptr;
    QLabel* loanbox = nullptr;
    QCheckBox* chemCheck = nullptr;
    GameCanvas* chemCanvas = nullptr;
    QCheckBox* lawCheck = nullptr;
    GameCanvas* lawCanvas = nullptr;
    QLabel* daysleft = nullptr;
    QLabel* elapsed = nullptr;
    QProgressBar* dayprog = nullptr;
    QLabel* StaticText18 = nullptr;
    QLabel* midday = nullptr;
    QLabel* endday = nullptr;
    QTimer* Timer1 = nullptr;

    // ---- Market ------------------------------------------------------------------------------
    ZebraListBox* DrugsBox = nullptr;
    GameCanvas* Canvas4 = nullptr;
    QPushButton* BuyButton = nullptr;
    QPushButton* DumpStashButton = nullptr;
    QPushButton* SellButton = nullptr;

    // ---- Statistics ----------------------------------------------------------------------------
    QGroupBox* GroupBox2 = nullptr;
    QLabel* coatbox = nullptr;
    QProgressBar* coatbar = nullptr;
    QLabel* healthbox = nullptr;
    QProgressBar* healthbar = nullptr;
    QPushButton* PriceChartBevel = nullptr;
    QPushButton* PriceHistoryBevel = nullptr;
    QPushButton* TransactionsBevel = nullptr;

    // ---- Destination -------------------------------------------------------------------------
    QGroupBox* GroupBox1 = nullptr;
    ZebraListBox* areas = nullptr;
    QPushButton* BoostCarButton = nullptr;
    QPushButton* GoBtn = nullptr;

    // ---- Tab panel: "Finances", "Hospital", "Gun Shop", "Airport" -----------------------------
    QTabWidget* TabPanel1 = nullptr;
    // The controls of tab i live on tabPages[i], which covers the panel and shows with its tab.
    std::array<QWidget*, 4> tabPages{};

    // Finances
    QLabel* StaticText1 = nullptr;
    QLabel* bankbox = nullptr;
    GameCanvas* Canvas2 = nullptr;
    QLabel* StaticText11 = nullptr;
    SelectAllNumbers* amt = nullptr;
    UpDownArrows* LittleArrows1 = nullptr;
    QPushButton* DepositButton = nullptr;
    QFrame* Separator1 = nullptr;
    QPushButton* WithdrawButton = nullptr;
    QCheckBox* allcheck = nullptr;
    QCheckBox* totalfunds = nullptr;
    QFrame* Separator2 = nullptr;
    QCheckBox* exceptcheck = nullptr;
    QFrame* Separator3 = nullptr;
    SelectAllNumbers* allbut = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* loanmsg = nullptr;
    GameCanvas* Canvas8 = nullptr;
    QLabel* StaticText19 = nullptr;
    SelectAllNumbers* loanAmount = nullptr;
    UpDownArrows* LittleArrows11 = nullptr;
    QPushButton* repayButton = nullptr;
    QPushButton* borrowButton = nullptr;

    // Hospital
    QLabel* StaticText12 = nullptr;
    QLabel* hospcost = nullptr;
    QPushButton* PushButton5 = nullptr;
    QPushButton* PushButton6 = nullptr;
    GameCanvas* Canvas3 = nullptr;

    // Gun Shop
    QLabel* StaticText16 = nullptr;
    QLabel* StaticText17 = nullptr;
    GameCanvas* pistolIcon = nullptr;
    GameCanvas* rifleIcon = nullptr;
    QLabel* CurrentPistol = nullptr;
    QLabel* CurrentRifle = nullptr;
    QLabel* StaticText5 = nullptr;
    QPushButton* pistolButton = nullptr;
    QPushButton* rifleButton = nullptr;
    QComboBox* gunlist = nullptr;
    UpDownArrows* gunarrows = nullptr;
    GameCanvas* preview = nullptr;
    QLabel* dmgtext = nullptr;
    QLabel* acrctext = nullptr;
    QLabel* pricetext = nullptr;
    QPushButton* weaponBuy = nullptr;

    // Airport
    GameCanvas* Canvas7 = nullptr;
    GameCanvas* Canvas6 = nullptr;
    GameCanvas* appreview = nullptr;
    QLabel* StaticText4 = nullptr;
    ZebraListBox* apumbrella = nullptr;
    ZebraListBox* apcity = nullptr;
    QLabel* ticketbox = nullptr;
    QPushButton* FlyButton = nullptr;

    // ---- Travel ---------------------------------------------------------------------------------
    void areas_DoubleClick();
    void areas_Change();
    void GoBtn_Action();
    void BoostCarButton_Action();
    void apumbrella_Change();
    void appreview_Paint(QPainter& g);
    void FlyButton_Action();
    // The area list was read again during the game: the airport and the ticket follow the areas by
    // name, areas that are gone are no longer offered, each kept area keeps the day's fare, and a
    // chosen destination that is kept keeps the ticket the player was shown.
    void followAreas();

    // ---- Hospital -------------------------------------------------------------------------------
    void PushButton5_Action();
    void PushButton6_Action();

    // ---- Gun shop -------------------------------------------------------------------------------
    void weaponBuy_Action();
    void gunlist_Change();
    void pistolIcon_Open();
    void rifleButton_Action();
    void pistolButton_Action();
    void CurrentRifle_Open();
    void gunarrows_Down();
    void gunarrows_Up();

    // ---- Bank and loan shark --------------------------------------------------------------------
    void LittleArrows1_Up();
    void LittleArrows1_Down();
    void DepositButton_Action();
    void WithdrawButton_Action();
    void allbut_Close();
    void allbut_Open();
    void allcheck_Action();
    void repayButton_Action();
    void borrowButton_Action();
    void LittleArrows11_Up();
    void LittleArrows11_Down();

    // ---- Market ---------------------------------------------------------------------------------
    void DrugsBox_Open();
    // True: the sort is handled, so the rows keep their drug order.
    bool DrugsBox_SortColumn(int column);
    void DrugsBox_DoubleClick();
    void DrugsBox_Change();
    void BuyButton_Action();
    void SellButton_Action();
    void DumpStashButton_Action();
    void updatedruglist();
    void setarrows();

    // ---- Side windows, clock, menus and closing -------------------------------------------------
    // True: the press is consumed, the heading never sees it.
    bool Canvas4_MouseDown(int x, int y);
    void PriceChartBevel_Action();
    void TransactionsBevel_Action();
    void PriceHistoryBevel_Action();
    void elapsed_Open();
    void Timer1_Action();
    void AddMenuHandlers();
    void Event_EnableMenuItems() override;
    // True keeps the window open.
    bool Event_CancelClose(bool quitting);
    void Event_Close() override;
    bool _FileClose_Action();

    // ---- Status display -------------------------------------------------------------------------
    // 1 cash, 2 loan, 3 bank, 4 health, 5 coat load, 6 hospital price, 7 transactions total,
    // 8 ticket price; any other code does nothing.
    void updt(int code);

    // ---- Day cycle, events, game set-up ---------------------------------------------------------
    void go();
    void genprices();
    void gameover();
    void genmessages();
    void loadStrings();
    void openPolice(const std::string& message);
    // No day is being played: none waits for the player in a message or an offer, no fight or
    // arrest is being answered, and the game has not ended. Only such a game is saved; one saved
    // in the middle of a day would come back without the rest of that day.
    bool isBetweenDays() const;
    // The window is open and its game has not ended.
    bool inProgress() const;
    void newGame();
    void loadGame();
    void prepare();
    void newstats();
    void genminmax();
    void genDrugLists();
    void genInvalid();

protected:
    bool CancelClose() override;

private:
    friend struct DealingTestAccess;

    void buildControls();
    void buildStatusControls();
    void buildMarketControls();
    void buildStatisticsControls();
    void buildDestinationControls();
    void buildTabPanel();
    void buildFinancesTab(QWidget* page);
    void buildHospitalTab(QWidget* page);
    void buildGunShopTab(QWidget* page);
    void buildAirportTab(QWidget* page);
    void connectHandlers();
    void openControls();
    void showTab(int index);
    // Index of the drug in the market row, -1 when the row holds no known drug.
    int drugIndexOfRow(int row) const;
    int selectedDrugIndex() const;

    int ticketprice = 0;
    vt::Picture smallNonePic;
    std::vector<int> ticketprices;
    // The areas the airport's rows stand for, by folder name. A row's text cannot stand in: a name
    // that is not UTF-8 shows with its odd bytes replaced, and two such names may show alike.
    std::vector<std::string> airportAreas_;
    int hospitalCost = 0;
    std::vector<std::string> drugArray;
    std::array<std::string, 16> arrows{};

    // ---- Day cycle and game set-up (DealingDay.cpp, DealingSetup.cpp) --------------------------
    // The window still exists and its game has not ended.
    static bool stillPlaying(const QPointer<Dealing>& self);
    void showLastDay();
    void showPlaceAndDaysLeft();
    void chargeDailyStep();
    // Wages come from the cash first, else from the bank, never split; false when neither can pay.
    bool payFromCashOrBank(int amount);
    void keepChemistryStudent();
    void dismissChemistryStudent();
    void deliverChemistryBatch();
    void keepLawyer();
    void dismissLawyer();
    void fillPlaceList();
    void drawTicketPrices();
    static int drawTicketPrice();
    void showDayScale();
    void stopClockUnlessTimed();
    void fillAirportList();
    void showHiredHelp();
    void showOwnedWeapons();
    // Set once the game has ended: no further day runs on this window.
    bool gameIsOver = false;
    // Days running now: a day may run a further one from inside its events.
    class DayUnderWay;
    int daysUnderWay_ = 0;
};
