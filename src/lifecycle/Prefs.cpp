/*
 * Runs the Preferences window, of which at most one is open at a time through Get. Both tabs'
 * controls are children of the window's content, not of the tab pages, and ShowTab shows one set
 * and hides the other. Each _Open method loads one setting into its control in the constructor.
 * Event_Close stores every control through the _Close methods and then writes the table, so Save,
 * the File menu and Escape all store the settings. The password is kept encrypted with a key from
 * Config.
 */
#include "lifecycle/Prefs.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>

#include "core/Controls.h"
#include "core/Engine.h"
#include "core/Menu.h"
#include "core/Preferences.h"
#include "platform/Fonts.h"
#include "platform/Text.h"

namespace {

constexpr int kGeneralTab = 0;
constexpr int kAccountTab = 1;

// QPointer becomes null once the window is destroyed, so Get then builds a new one. A window that
// is still closing is replaced as well.
QPointer<Prefs>& instance() {
    static QPointer<Prefs> window;
    return window;
}

// The same key must serve pass_Open's decrypt and pass_Close's encrypter, or a stored password
// reads back wrong.
std::string passwordKey() { return Config::Get(Config::kPasswordKey); }

QCheckBox* addCheck(QWidget* parent, const char* caption, int left, int top, int width) {
    auto* box = new QCheckBox(caption, parent);
    box->setGeometry(left, top, width, 20);
    return box;
}

QLabel* addLabel(QWidget* parent, const char* text, int left, int top, int width) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(left, top, width, 20);
    return label;
}

// Both account fields share this left edge and width and differ only in their top.
TextField* addAccountField(QWidget* parent, int top) {
    auto* field = new TextField(parent);
    field->setGeometry(139, top, 188, 22);
    vt::SetTextSize(field, 12);
    return field;
}

}  // namespace

Prefs* Prefs::Get() {
    QPointer<Prefs>& window = instance();
    if (!window || window->isClosing()) window = new Prefs();
    return window;
}

Prefs::Prefs() : vt::AppWindow(Kind::Document, 392, 292) {
    SetTitle("Preferences");
    SetClosesOnEscape(true);
    CreateControls();
    soundcheck_Open();
    arrowcheck_Open();
    savecheck_Open();
    updChk_Open();
    login_Open();
    pass_Open();
    tSlide_Open();
    CenterOnScreen();
    Event_Open();
    AddMenuHandlers();
}

void Prefs::CreateControls() {
    QWidget* c = content();
    TabPanel1 = new QTabWidget(c);
    TabPanel1->setGeometry(20, 14, 352, 226);
    TabPanel1->addTab(new QWidget, "General");
    TabPanel1->addTab(new QWidget, "Dealer Account");
    // The tabs' controls belong to the window and sit over the panel at their own places.
    CreateGeneralTab();
    CreateAccountTab();
    connect(TabPanel1, &QTabWidget::currentChanged, this, [this](int index) { ShowTab(index); });
    TabPanel1->setCurrentIndex(kGeneralTab);
    // Setting index 0 on a panel already at 0 emits no currentChanged signal, so the tab is shown
    // explicitly to hide the account controls.
    ShowTab(kGeneralTab);

    PushButton2 = new QPushButton("Save", c);
    PushButton2->setGeometry(303, 252, 69, 20);
    PushButton2->setDefault(true);
    // Saving happens in Event_Close, which closing runs.
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
}

void Prefs::CreateGeneralTab() {
    QWidget* c = content();
    soundcheck = addCheck(c, "Play sound effects", 40, 55, 147);
    arrowcheck = addCheck(c, "Use arrows to show change in prices", 40, 79, 262);
    // clicked fires only for the user, not for setChecked, so arrowcheck_Open sets onlycheck's
    // enabled state itself.
    connect(arrowcheck, &QCheckBox::clicked, this, [this] { arrowcheck_Action(); });
    onlycheck = addCheck(c, "Only when I own that drug", 58, 103, 204);
    savecheck = addCheck(c, "Ask me if I want to save", 40, 125, 198);
    updChk = addCheck(c, "Check for updates on launch", 40, 147, 222);
    StaticText1 = addLabel(c, "Message Window Transparency", 40, 179, 198);

    tSlide = new QSlider(Qt::Horizontal, c);
    tSlide->setGeometry(40, 211, 238, 16);
    tSlide->setRange(0, 100);
    tSlide->setSingleStep(1);
    tSlide->setPageStep(20);
    // The value counts once the thumb is let go, not while it is dragged.
    tSlide->setTracking(false);
    connect(tSlide, &QSlider::valueChanged, this, [this] { tSlide_ValueChanged(); });
    StaticText7 = addLabel(c, "0%", 290, 207, 56);

    // ShowTab walks these lists, so a control added to a tab must also be added here to hide with
    // the tab.
    generalTab_ = {soundcheck, arrowcheck, onlycheck, savecheck, updChk, StaticText1, tSlide, StaticText7};
}

void Prefs::CreateAccountTab() {
    QWidget* c = content();
    StaticText10 = addLabel(c, "Dealer Account", 43, 56, 100);
    Separator1 = new QFrame(c);
    Separator1->setFrameShape(QFrame::HLine);
    Separator1->setFrameShadow(QFrame::Sunken);
    Separator1->setGeometry(146, 66, 203, 3);

    StaticText2 = addLabel(c, "Login:", 67, 85, 62);
    StaticText2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    login = addAccountField(c, 84);
    login->KeepOnOneLine();
    StaticText6 = addLabel(c, "Password:", 52, 118, 77);
    StaticText6->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pass = addAccountField(c, 117);
    pass->setEchoMode(QLineEdit::Password);

    accountTab_ = {StaticText10, Separator1, StaticText2, login, StaticText6, pass};
}

void Prefs::ShowTab(int index) {
    for (QWidget* control : generalTab_) control->setVisible(index == kGeneralTab);
    for (QWidget* control : accountTab_) control->setVisible(index == kAccountTab);
}

void Prefs::AddMenuHandlers() {
    bindMenu("FileClose", [this] { return _FileClose_Action(); });
}

void Prefs::soundcheck_Open() { soundcheck->setChecked(Preferences::LoadBool("sounds")); }

// Any value other than these three words leaves both boxes as they were created.
void Prefs::arrowcheck_Open() {
    const std::string arrows = Preferences::LoadPref("arrows");
    if (arrows == "always") {
        arrowcheck->setChecked(true);
        onlycheck->setEnabled(true);
    } else if (arrows == "only") {
        arrowcheck->setChecked(true);
        onlycheck->setEnabled(true);
        onlycheck->setChecked(true);
    } else if (arrows == "never") {
        onlycheck->setEnabled(false);
        arrowcheck->setChecked(false);
    }
}

void Prefs::savecheck_Open() { savecheck->setChecked(Preferences::LoadBool("askSave")); }

void Prefs::updChk_Open() { updChk->setChecked(Preferences::LoadBool("updateCheck")); }

void Prefs::login_Open() { login->SetText(Preferences::LoadPref("dealerLogin")); }

void Prefs::pass_Open() { pass->SetText(Engine::decrypt(Preferences::LoadPref("dealerPass"), passwordKey())); }

void Prefs::tSlide_Open() {
    {
        // The signal is blocked while loading. The label is then set once explicitly, which also
        // covers a stored 0 that would not have changed the slider. QSlider clamps the value to
        // 0..100.
        const QSignalBlocker quiet(tSlide);
        tSlide->setValue(vt::ToInt32(vt::Val(Preferences::LoadPref("windowAlpha"))));
    }
    tSlide_ValueChanged();
}

void Prefs::Event_Open() { Preferences::LoadPos(this); }

void Prefs::arrowcheck_Action() { onlycheck->setEnabled(arrowcheck->isChecked()); }

void Prefs::tSlide_ValueChanged() { StaticText7->setText(vt::Q(vt::Str(tSlide->value()) + "%")); }

void Prefs::PushButton2_Action() { Close(); }

void Prefs::Event_EnableMenuItems() {
    if (QAction* item = FileClose()) item->setEnabled(true);
}

bool Prefs::_FileClose_Action() {
    Close();
    return false;
}

void Prefs::soundcheck_Close() {
    // Also updates the setting held in memory, so the running game uses it without reading the
    // file again.
    Preferences::sounds = soundcheck->isChecked();
    Preferences::SavePref("sounds", Preferences::sounds);
}

void Prefs::arrowcheck_Close() {
    // The inverse of arrowcheck_Open: an unchecked arrow box gives "never" whatever onlycheck
    // holds, and a checked arrow box gives "only" or "always" depending on onlycheck.
    const char* arrows = !arrowcheck->isChecked() ? "never" : !onlycheck->isChecked() ? "always" : "only";
    Preferences::SavePref("arrows", arrows);
}

void Prefs::savecheck_Close() { Preferences::SavePref("askSave", savecheck->isChecked()); }

void Prefs::updChk_Close() { Preferences::SavePref("updateCheck", updChk->isChecked()); }

void Prefs::login_Close() { Preferences::SavePref("dealerLogin", login->Text()); }

void Prefs::pass_Close() { Preferences::SavePref("dealerPass", Engine::encrypter(pass->Text(), passwordKey())); }

void Prefs::tSlide_Close() { Preferences::SavePref("windowAlpha", vt::Str(tSlide->value())); }

// Every value is stored before SaveTable writes the settings file, so SaveTable must stay last.
void Prefs::Event_Close() {
    soundcheck_Close();
    arrowcheck_Close();
    savecheck_Close();
    updChk_Close();
    login_Close();
    pass_Close();
    tSlide_Close();
    Preferences::SavePos(this);
    Preferences::SaveTable();
}
