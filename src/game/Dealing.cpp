/*
 * Builds the main game window and hooks its controls to their handlers. The constructor runs in a
 * fixed order: build every widget at absolute window positions, connect the signals and callbacks,
 * add the menu handlers, run the controls' open handlers, then center and show the window. The
 * market list, statistics box, destination box and status area sit directly on the content area.
 * The four tab pages are separate layers laid over the tab widget and swapped by showTab, while
 * the tab widget's own pages stay empty. A repeating one-second timer drives Timer1_Action.
 */
#include "game/Dealing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "core/Controls.h"
#include "core/MediaLoaders.h"
#include "core/DealingControls.h"
#include "platform/Fonts.h"

namespace {

// The tab panel's rectangle in window coordinates; the tab layers are placed and shifted using it.
constexpr int kPanelLeft = 304;
constexpr int kPanelTop = 14;
constexpr int kPanelWidth = 374;
constexpr int kPanelHeight = 376;

// Sets the geometry and hands back the same widget, so construction and placement fit into one
// expression; every helper below goes through it.
template <class W>
W* place(W* widget, int left, int top, int width, int height) {
    widget->setGeometry(left, top, width, height);
    return widget;
}

// Captions are read as UTF-8.
QLabel* label(QWidget* parent, const char* text, int left, int top, int width, int height) {
    return place(new QLabel(QString::fromUtf8(text), parent), left, top, width, height);
}

QPushButton* button(QWidget* parent, const char* caption, int left, int top, int width, int height) {
    return place(new QPushButton(QString::fromUtf8(caption), parent), left, top, width, height);
}

// A checkable push button stays down after a click until it is clicked again, which is how these
// bevels show an on state.
QPushButton* bevel(QWidget* parent, const char* caption, int left, int top, int width, int height) {
    QPushButton* b = button(parent, caption, left, top, width, height);
    b->setCheckable(true);
    return b;
}

QCheckBox* checkBox(QWidget* parent, const char* caption, int left, int top, int width, int height) {
    return place(new QCheckBox(QString::fromUtf8(caption), parent), left, top, width, height);
}

// The picture is moved into the canvas; callers pass nullptr when a canvas gets no backdrop here.
GameCanvas* canvas(QWidget* parent, vt::Picture picture, int left, int top, int width, int height) {
    GameCanvas* c = place(new GameCanvas(parent), left, top, width, height);
    c->SetBackdrop(std::move(picture));
    return c;
}

// Bars start empty at 0 with their percentage text hidden; the labels beside them carry the
// figures.
QProgressBar* progressBar(QWidget* parent, int maximum, int left, int top, int width, int height) {
    QProgressBar* bar = place(new QProgressBar(parent), left, top, width, height);
    bar->setRange(0, maximum);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

// The line follows the longer side: Separator1, 5 by 46, is vertical, and Separator3, 6 by 4, is
// horizontal.
QFrame* separator(QWidget* parent, int left, int top, int width, int height) {
    QFrame* line = place(new QFrame(parent), left, top, width, height);
    line->setFrameShape(width < height ? QFrame::VLine : QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

template <class W>
W* sized(W* widget, int points) {
    vt::SetTextSize(widget, points);
    return widget;
}

// The font is copied, changed and set back on the widget; changing the copy alone would leave the
// widget as it was.
void embolden(QWidget* widget) {
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

void italicize(QWidget* widget) {
    QFont font = widget->font();
    font.setItalic(true);
    widget->setFont(font);
}

// A hidden helper that is ticked from the start, so that showing it is all an offer has to do.
QCheckBox* hiredCheck(QWidget* parent, int left, int top) {
    QCheckBox* box = sized(checkBox(parent, "", left, top, 19, 20), 12);
    box->setChecked(true);
    box->setVisible(false);
    return box;
}

}  // namespace

Dealing::Dealing() : vt::AppWindow(Kind::Document, 698, 578) {
    SetTitle("Dealing");
    // connectHandlers dereferences the widgets that buildControls creates, so building must come
    // first. openControls runs after the connections, so any change it makes to a connected
    // control reaches that control's handler.
    buildControls();
    connectHandlers();
    AddMenuHandlers();
    openControls();
    CenterOnScreen();
    // The window shows itself, so constructing a Dealing is enough to put it on screen.
    show();
}

// Tab follows the order of building: down the market side, then the panel, then the destination.
void Dealing::buildControls() {
    buildMarketControls();
    buildStatisticsControls();
    buildTabPanel();
    buildDestinationControls();
    buildStatusControls();
}

void Dealing::buildDestinationControls() {
    QWidget* c = content();
    // The group box is only a frame. The list and buttons are its siblings on the content area,
    // placed over it and drawn above it because they are created later.
    GroupBox1 = place(new QGroupBox(QStringLiteral("Destination"), c), 438, 402, 240, 156);
    areas = place(new ZebraListBox(c, 1), 451, 428, 214, 83);
    areas->SetHasHeading(false);
    for (int i = 0; i < 5; ++i) areas->AddRow("Place");
    BoostCarButton = button(c, "Boost Car", 451, 523, 103, 20);
    GoBtn = button(c, "Go There", 562, 523, 103, 20);
    // Return presses Go There, but the button starts disabled.
    GoBtn->setDefault(true);
    GoBtn->setEnabled(false);
    GoBtn->setToolTip(QStringLiteral("Go to the selected city."));
}

void Dealing::buildTabPanel() {
    QWidget* c = content();
    // The tab titles use 12-point text.
    TabPanel1 = sized(place(new QTabWidget(c), kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight), 12);
    for (const char* name : {"Finances", "Hospital", "Gun Shop", "Airport"}) {
        // These pages stay empty; they only give the tab bar its four tabs.
        TabPanel1->addTab(new QWidget, QString::fromUtf8(name));
    }
    // The tabs' controls sit on layers of their own, laid over the panel just below its tab bar,
    // so that they keep the window positions they were designed at whatever the style's tab size.
    const int pageTop = kPanelTop + TabPanel1->tabBar()->sizeHint().height();
    // Example: with a 24-pixel tab bar, each layer starts 38 pixels down and is 352 tall, filling
    // the panel below the tabs.
    for (QWidget*& page : tabPages) {
        page = place(new QWidget(c), kPanelLeft, pageTop, kPanelWidth, kPanelTop + kPanelHeight - pageTop);
    }
    buildFinancesTab(tabPages[0]);
    buildHospitalTab(tabPages[1]);
    buildGunShopTab(tabPages[2]);
    buildAirportTab(tabPages[3]);
    // Children were placed in window coordinates; shift them onto their layer.
    for (QWidget* page : tabPages) {
        // Only direct children are moved, so a control nested inside another is not shifted twice.
        // Example: Deposit, built at 328,133 on a layer at 304,38, ends up at 24,95.
        for (QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            child->move(child->x() - kPanelLeft, child->y() - page->y());
        }
    }
    // All four layers start visible and overlapping, and currentChanged is connected only later,
    // so the first tab's layer is chosen here.
    showTab(0);
}

void Dealing::buildFinancesTab(QWidget* p) {
    StaticText1 = label(p, "Bank", 316, 52, 100, 20);
    bankbox = label(p, "Balance: $999,999,999,999,999", 328, 76, 219, 20);
    Canvas2 = canvas(p, Media::money(), 558, 52, 108, 166);
    StaticText11 = label(p, "Amount:", 328, 101, 57, 20);
    amt = place(new SelectAllNumbers(p), 389, 100, 136, 22);
    LittleArrows1 = place(new UpDownArrows(p), 534, 100, 13, 23);
    DepositButton = button(p, "Deposit", 328, 133, 88, 20);
    DepositButton->setToolTip(QStringLiteral(
        "Deposit the entered amount of cash, all your cash, or all your cash except the entered amount into the "
        "bank."));
    Separator1 = separator(p, 436, 133, 5, 46);
    WithdrawButton = button(p, "Withdraw", 458, 133, 89, 20);
    WithdrawButton->setToolTip(QStringLiteral("Withdraw some or all of your cash from the bank."));
    allcheck = checkBox(p, "All", 328, 165, 85, 20);
    allcheck->setToolTip(QStringLiteral("Check this to deposit all your cash into the bank."));
    totalfunds = checkBox(p, "All funds", 458, 165, 80, 20);
    Separator2 = separator(p, 336, 190, 5, 17);
    exceptcheck = checkBox(p, "Except:", 350, 196, 73, 20);
    exceptcheck->setEnabled(false);
    exceptcheck->setToolTip(
        QStringLiteral("Check this to deposit all your cash except a certain amount into the bank."));
    Separator3 = separator(p, 339, 204, 6, 4);
    allbut = place(new SelectAllNumbers(p), 424, 196, 97, 22);
    StaticText2 = label(p, "Loan Shark", 316, 242, 100, 20);
    loanmsg = label(p, "Well, well, well, come to pay me back buddy boy?", 328, 266, 218, 34);
    // The loan shark's line wraps onto two lines within its 34-pixel height.
    loanmsg->setWordWrap(true);
    italicize(loanmsg);
    Canvas8 = canvas(p, Media::loanshark(), 558, 242, 108, 125);
    StaticText19 = label(p, "Amount:", 328, 312, 57, 20);
    loanAmount = sized(place(new SelectAllNumbers(p), 389, 312, 136, 21), 12);
    LittleArrows11 = place(new UpDownArrows(p), 534, 312, 13, 23);
    repayButton = sized(button(p, "Repay", 328, 347, 89, 20), 12);
    borrowButton = sized(button(p, "Borrow", 459, 347, 88, 20), 12);
}

void Dealing::buildHospitalTab(QWidget* p) {
    StaticText12 = label(p,
                         "Staying at the hospital for a day will get you 10 health points. Staying until you are "
                         "healed will cause you to lose one day for every 10 health points restored.",
                         316, 56, 350, 47);
    StaticText12->setWordWrap(true);
    StaticText12->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    hospcost = label(p, "Cost per day: $1000", 399, 115, 184, 20);
    hospcost->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    embolden(hospcost);
    PushButton5 = button(p, "Stay One Day", 356, 147, 129, 20);
    PushButton6 = button(p, "Stay Until Healed", 497, 147, 129, 20);
    Canvas3 = canvas(p, Media::hospital(), 379, 186, 231, 187);
}

void Dealing::buildGunShopTab(QWidget* p) {
    StaticText16 = label(p, "Current Handgun:", 355, 52, 118, 20);
    StaticText17 = label(p, "Current Rifle:", 530, 52, 87, 20);
    // The handgun icon starts with no picture, while the rifle icon starts with the no-weapon
    // icon.
    pistolIcon = canvas(p, nullptr, 378, 77, 70, 50);
    rifleIcon = canvas(p, Media::NoWeaponIcon(), 532, 76, 80, 50);
    CurrentPistol = label(p, "None", 342, 130, 144, 20);
    CurrentPistol->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    CurrentRifle = label(p, "None", 501, 130, 144, 20);
    CurrentRifle->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    StaticText5 = label(p, "Gun Shop", 316, 157, 105, 20);
    pistolButton = bevel(p, "Handguns", 328, 189, 80, 22);
    rifleButton = bevel(p, "Rifles", 407, 189, 53, 22);
    gunlist = place(new QComboBox(p), 328, 223, 213, 20);
    gunlist->addItem(QStringLiteral("Select a weapon..."));
    // The first entry is added and selected before connectHandlers ties currentIndexChanged to
    // gunlist_Change, so building the list calls no handler.
    gunlist->setCurrentIndex(0);
    gunarrows = place(new UpDownArrows(p), 553, 223, 13, 23);
    gunarrows->setEnabled(false);
    preview = canvas(p, Media::NoWeapon(), 328, 258, 150, 90);
    dmgtext = label(p, "Damage:", 490, 258, 146, 20);
    acrctext = label(p, "Accuracy:", 490, 282, 146, 20);
    pricetext = label(p, "Price:", 490, 306, 146, 20);
    weaponBuy = button(p, "Buy", 567, 328, 87, 20);
    weaponBuy->setEnabled(false);
}

void Dealing::buildAirportTab(QWidget* p) {
    Canvas7 = canvas(p, Media::airport(), 316, 56, 141, 80);
    Canvas6 = canvas(p, Media::aparrow(), 479, 80, 45, 33);
    appreview = canvas(p, nullptr, 545, 56, 120, 80);
    // The label shares appreview's rectangle and is created after it, so its text lies over the
    // preview canvas.
    StaticText4 = label(p, "\nSelect\nDestination\nBelow", 545, 56, 120, 80);
    StaticText4->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    apumbrella = place(new ZebraListBox(p, 1), 316, 149, 169, 91);
    apcity = place(new ZebraListBox(p, 1), 484, 149, 181, 91);
    for (ZebraListBox* list : {apumbrella, apcity}) {
        list->SetHasHeading(false);
        // Turns off the macOS focus ring around both lists.
        list->setAttribute(Qt::WA_MacShowFocusRect, false);
    }
    ticketbox = label(p, "", 317, 252, 267, 20);
    ticketbox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FlyButton = button(p, "Fly!", 596, 252, 69, 20);
    FlyButton->setEnabled(false);
}

void Dealing::buildMarketControls() {
    QWidget* c = content();
    DrugsBox = place(new ZebraListBox(c, 4), 20, 148, 272, 211);
    // Four columns with the given pixel widths, and the heading row turned on.
    DrugsBox->SetColumnWidths("24,30,110,112");
    DrugsBox->SetHasHeading(true);
    DrugsBox->SetTextSize(12);
    DrugsBox->setToolTip(QStringLiteral("This box lists all the drugs available in this city and their prices."));
    // Canvas4 is a 17-pixel strip over the top edge of the list, as its child. raise() puts it
    // above the list's own children so that it takes the clicks there, which go to
    // Canvas4_MouseDown.
    Canvas4 = place(new GameCanvas(DrugsBox), 0, 0, 272, 17);
    Canvas4->raise();
    BuyButton = button(c, "Buy", 20, 370, 70, 20);
    BuyButton->setToolTip(QStringLiteral("Buy the selected drug."));
    DumpStashButton = button(c, "Dump Stash", 105, 370, 103, 20);
    SellButton = button(c, "Sell", 222, 370, 70, 20);
    SellButton->setToolTip(QStringLiteral("Sell the selected drug."));
}

void Dealing::buildStatisticsControls() {
    QWidget* c = content();
    GroupBox2 = place(new QGroupBox(QStringLiteral("Statistics"), c), 20, 402, 341, 156);
    // The coat and health bars both run from 0 to 100.
    coatbar = progressBar(c, 100, 32, 450, 318, 12);
    coatbox = label(c, "Coat: 0/100", 32, 427, 197, 20);
    healthbar = progressBar(c, 100, 32, 496, 318, 12);
    healthbox = label(c, "Health: 100% (100/100)", 32, 473, 197, 20);
    PriceChartBevel = bevel(c, "Price Chart", 32, 523, 95, 22);
    PriceHistoryBevel = bevel(c, "Price History", 139, 523, 103, 22);
    TransactionsBevel = bevel(c, "Transactions", 254, 523, 96, 22);
}

void Dealing::buildStatusControls() {
    QWidget* c = content();
    location = label(c, "Brooklyn, New York", 20, 14, 227, 20);
    embolden(location);
    daysleft = label(c, "Days left: 120", 20, 92, 94, 20);
    endday = sized(label(c, "30", 281, 125, 16, 20), 10);
    elapsed = label(c, "Time elapsed: 00:00", 153, 92, 139, 20);
    elapsed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The timer is parented to the window, so it is deleted along with it.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    Timer1->setSingleShot(false);
    cashbox = label(c, "Cash: $999,900,000,000", 32, 38, 210, 20);
    loanbox = label(c, "Loan: $5,500", 32, 60, 210, 20);
    // The lawyer and chemist marks start hidden, both the checkbox and the icon.
    lawCheck = hiredCheck(c, 255, 63);
    lawCanvas = canvas(c, Media::lawyericon(), 276, 61, 16, 24);
    lawCanvas->setVisible(false);
    chemCanvas = canvas(c, Media::chemlabicon(), 276, 28, 16, 30);
    chemCanvas->setVisible(false);
    chemCheck = hiredCheck(c, 255, 33);
    StaticText18 = sized(label(c, "0", 20, 125, 20, 20), 10);
    midday = sized(label(c, "15", 154, 125, 20, 20), 10);
    // The labels 0, 15 and 30 mark the start, middle and end of this 0..30 bar: StaticText18 sits
    // at 20, midday at 154 and endday at 281 along a bar that runs from 20 to 292.
    dayprog = progressBar(c, 30, 20, 115, 272, 17);
    // The timer starts before its timeout is connected. The first tick needs the event loop, which
    // cannot run until the constructor, and connectHandlers with it, has finished.
    Timer1->start();
}

void Dealing::connectHandlers() {
    // These lists and canvases take plain callbacks rather than Qt signals.
    areas->onChange = [this] { areas_Change(); };
    areas->onDoubleClick = [this] { areas_DoubleClick(); };
    connect(GoBtn, &QPushButton::clicked, this, [this] { GoBtn_Action(); });
    connect(BoostCarButton, &QPushButton::clicked, this, [this] { BoostCarButton_Action(); });
    // Keeps the visible layer in step with the selected tab.
    connect(TabPanel1, &QTabWidget::currentChanged, this, [this](int index) { showTab(index); });

    connect(LittleArrows1, &UpDownArrows::up, this, [this] { LittleArrows1_Up(); });
    connect(LittleArrows1, &UpDownArrows::down, this, [this] { LittleArrows1_Down(); });
    connect(DepositButton, &QPushButton::clicked, this, [this] { DepositButton_Action(); });
    connect(WithdrawButton, &QPushButton::clicked, this, [this] { WithdrawButton_Action(); });
    connect(allcheck, &QCheckBox::toggled, this, [this] { allcheck_Action(); });
    connect(LittleArrows11, &UpDownArrows::up, this, [this] { LittleArrows11_Up(); });
    connect(LittleArrows11, &UpDownArrows::down, this, [this] { LittleArrows11_Down(); });
    connect(repayButton, &QPushButton::clicked, this, [this] { repayButton_Action(); });
    connect(borrowButton, &QPushButton::clicked, this, [this] { borrowButton_Action(); });

    connect(PushButton5, &QPushButton::clicked, this, [this] { PushButton5_Action(); });
    connect(PushButton6, &QPushButton::clicked, this, [this] { PushButton6_Action(); });

    connect(pistolButton, &QPushButton::clicked, this, [this] { pistolButton_Action(); });
    connect(rifleButton, &QPushButton::clicked, this, [this] { rifleButton_Action(); });
    connect(gunlist, &QComboBox::currentIndexChanged, this, [this] { gunlist_Change(); });
    connect(gunarrows, &UpDownArrows::up, this, [this] { gunarrows_Up(); });
    connect(gunarrows, &UpDownArrows::down, this, [this] { gunarrows_Down(); });
    connect(weaponBuy, &QPushButton::clicked, this, [this] { weaponBuy_Action(); });

    // The airport preview draws through appreview_Paint whenever it repaints.
    appreview->onPaint = [this](QPainter& g) { appreview_Paint(g); };
    apumbrella->onChange = [this] { apumbrella_Change(); };
    connect(FlyButton, &QPushButton::clicked, this, [this] { FlyButton_Action(); });

    DrugsBox->onChange = [this] { DrugsBox_Change(); };
    DrugsBox->onDoubleClick = [this] { DrugsBox_DoubleClick(); };
    // A header click goes to DrugsBox_SortColumn first; only when that returns false does the list
    // sort itself, ascending by the clicked column.
    connect(DrugsBox->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (!DrugsBox_SortColumn(column)) DrugsBox->sortByColumn(column, Qt::AscendingOrder);
    });
    // The handler's bool is passed back to the canvas.
    Canvas4->onMouseDown = [this](int x, int y) { return Canvas4_MouseDown(x, y); };
    connect(BuyButton, &QPushButton::clicked, this, [this] { BuyButton_Action(); });
    connect(SellButton, &QPushButton::clicked, this, [this] { SellButton_Action(); });
    connect(DumpStashButton, &QPushButton::clicked, this, [this] { DumpStashButton_Action(); });

    connect(PriceChartBevel, &QPushButton::clicked, this, [this] { PriceChartBevel_Action(); });
    connect(PriceHistoryBevel, &QPushButton::clicked, this, [this] { PriceHistoryBevel_Action(); });
    connect(TransactionsBevel, &QPushButton::clicked, this, [this] { TransactionsBevel_Action(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Action(); });
}

void Dealing::openControls() {
    // Each open handler runs once, after every control exists and every connection is made.
    pistolIcon_Open();
    CurrentRifle_Open();
    allbut_Open();
    DrugsBox_Open();
    elapsed_Open();
}

void Dealing::showTab(int index) {
    // Any index outside 0..3, such as -1 for no current tab, hides all four layers.
    for (int i = 0; i < 4; ++i) tabPages[i]->setVisible(i == index);
}

// Closing asks Event_CancelClose with false and passes its answer back.
bool Dealing::CancelClose() { return Event_CancelClose(false); }
