/*
 * Runs the "Where To, Boss?" window that starts a game. The constructor builds the controls, then
 * fills them from the settings and from the name of the area a window of this run last closed on.
 * The arrow buttons step through Globals::umbrellas, and the window tracks its area both by index
 * and by name so that it stays on the right one when the area list is read again. "Let's Rock"
 * first reads the areas again to confirm that the shown area still exists, then fills a new
 * Dealing from the controls. Closing the window stores the choices for the next one.
 */
#include "lifecycle/NewGame.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "core/AppInfo.h"
#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Menu.h"
#include "core/Preferences.h"
#include "game/Dealing.h"
#include "platform/Fonts.h"
#include "platform/ResourceFork.h"
#include "platform/Text.h"

namespace {

// The picture the window shows until an area's picture takes its place.
constexpr int kTitlePictureId = 5007;
// The place list shows this many cities of an area. A game with no place chosen starts at one
// drawn from this count.
constexpr int kPlacesPerArea = 5;
// Index of "30" in the day popup, used whenever the stored index is missing or out of range.
constexpr int kThirtyDays = 1;

void showPicture(QLabel* canvas, const vt::Picture& picture) {
    if (picture) canvas->setPixmap(QPixmap::fromImage(*picture));
    else canvas->clear();
}

// The area the last window of this run closed on, by name. The stored setting holds its place in
// the list, which an area added before it outside the game moves on to another area.
std::string& areaChosenThisRun() {
    // Lives for the whole run and stays empty until a window of this run closes.
    static std::string name;
    return name;
}

}  // namespace

// The _Open steps need the controls to exist, so CreateControls runs first. Event_Open then fills
// the area, which replaces the sample New York rows and picture.
NewGame::NewGame() : vt::AppWindow(Kind::Document, 442, 359) {
    SetTitle("Where To, Boss?");
    CreateControls();
    locpic_Open();
    RadioButton1_Open();
    DayPop_Open();
    CenterOnScreen();
    Event_Open();
    AddMenuHandlers();
    show();
}

void NewGame::CreateControls() {
    QWidget* c = content();
    locpic = new QLabel(c);
    locpic->setGeometry(20, 14, 160, 120);
    locpic->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    umbrellaname = new QLabel("New York", c);
    umbrellaname->setGeometry(192, 14, 230, 20);
    vt::SetTextSize(umbrellaname, 16);

    StaticText2 = new QLabel("Starting Area:", c);
    StaticText2->setGeometry(192, 39, 92, 20);

    places = new ZebraListBox(c);
    places->setGeometry(192, 68, 208, 83);
    places->SetHasHeading(false);
    places->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (const char* place : {"Brooklyn", "Manhattan", "Central Park", "The Bronx", "Coney Island"}) {
        places->AddRow(place);
    }

    BevelButton1 = new QPushButton("<", c);
    BevelButton1->setGeometry(20, 146, 74, 22);
    connect(BevelButton1, &QPushButton::clicked, this, &NewGame::BevelButton1_Action);
    BevelButton2 = new QPushButton(">", c);
    BevelButton2->setGeometry(106, 146, 74, 22);
    connect(BevelButton2, &QPushButton::clicked, this, &NewGame::BevelButton2_Action);

    StaticText3 = new QLabel("Days:", c);
    StaticText3->setGeometry(164, 181, 36, 20);
    DayPop = new QComboBox(c);
    DayPop->setGeometry(210, 180, 80, 20);
    DayPop->addItems({"15", "30", "60", "90", "120"});
    DayPop->setCurrentIndex(kThirtyDays);

    modeGroup = new QGroupBox("What's Your Pleasure?", c);
    modeGroup->setGeometry(20, 212, 402, 95);
    RadioButton1 = new QRadioButton("Normal - the Vantorra you know and love", modeGroup);
    // The radio buttons are children of the group box, so their places are given relative to it:
    // (30, 241) on the window becomes (10, 29) inside the box at (20, 212).
    RadioButton1->setGeometry(30 - 20, 241 - 212, 291, 20);
    RadioButton1->setChecked(true);
    timed = new QRadioButton("Clockrush - get as much money per second as possible", modeGroup);
    timed->setGeometry(30 - 20, 273 - 212, 382, 20);

    PushButton3 = new QPushButton("Let's Rock", c);
    PushButton3->setGeometry(334, 319, 88, 20);
    PushButton3->setDefault(true);
    connect(PushButton3, &QPushButton::clicked, this, &NewGame::PushButton3_Action);
}

void NewGame::AddMenuHandlers() {
    bindMenu("FileClose", [this] { return _FileClose_Action(); });
}

// If the resource file cannot be opened, showPicture gets no picture and clears the canvas.
void NewGame::locpic_Open() {
    std::shared_ptr<const vt::ResourceFork> resources = vt::ResourceFork::OpenFile(AppInfo::ResourceFork());
    showPicture(locpic, resources ? resources->GetPicture(kTitlePictureId) : nullptr);
}

// Both buttons are set explicitly, so exactly one mode is checked whatever the setting holds.
void NewGame::RadioButton1_Open() {
    bool normal = Preferences::LoadBool("normalGame");
    RadioButton1->setChecked(normal);
    timed->setChecked(!normal);
}

void NewGame::DayPop_Open() {
    std::string stored = Preferences::LoadPref("playingDays");
    if (stored.empty()) {
        DayPop->setCurrentIndex(kThirtyDays);
        return;
    }
    // The setting holds the popup's index, not a day count (see DayPop_Close): "2" selects 60
    // days, and "7" falls back to 30.
    int index = vt::ToInt32(vt::Val(stored));
    // A value the program never writes keeps the usual 30 days rather than an empty popup.
    DayPop->setCurrentIndex(index >= 0 && index < DayPop->count() ? index : kThirtyDays);
}

// The areas are read before the stored index is used, so keepAreaInList checks it against the
// current list. An area chosen earlier in this run, found by name, overrides the stored index.
void NewGame::Event_Open() {
    Preferences::LoadPos(this);
    Globals::RereadAreas();
    umbrella = vt::ToInt32(vt::Val(Preferences::LoadPref("currentUmbrella")));
    const int chosenBefore = Globals::AreaIndex(areaChosenThisRun());
    if (chosenBefore >= 0) umbrella = chosenBefore;
    keepAreaInList();
    insertplaces(umbrella);
    enableChoices();
}

// Without any area there is nothing to step through or to start in.
void NewGame::enableChoices() {
    const bool haveAreas = !Globals::umbrellas.empty();
    BevelButton1->setEnabled(haveAreas);
    BevelButton2->setEnabled(haveAreas);
    PushButton3->setEnabled(haveAreas);
}

// insertplaces deletes every row, so the chosen place is put back afterwards. This happens only
// when the shown area was found again, because a different area's rows mean different cities.
void NewGame::followAreas() {
    const int chosenPlace = places->ListIndex();
    const int found = Globals::AreaIndex(shownArea_);
    if (found >= 0) umbrella = found;
    keepAreaInList();
    insertplaces(umbrella);
    if (found >= 0 && chosenPlace >= 0) places->SetListIndex(chosenPlace);
    // insertplaces returns before showing any picture when there are no areas, so the title
    // picture is restored here.
    if (Globals::umbrellas.empty()) locpic_Open();
    enableChoices();
}

// This is -1 when there are no areas.
int NewGame::lastArea() const { return static_cast<int>(Globals::umbrellas.size()) - 1; }

// The area list can shrink: since the value was stored, or while this window is open when the
// area editor deletes an area.
void NewGame::keepAreaInList() {
    // With no areas lastArea is -1, so any index becomes 0 here.
    if (umbrella < 0 || umbrella > lastArea()) umbrella = 0;
}

void NewGame::insertplaces(int index) {
    places->DeleteAllRows();
    if (Globals::umbrellas.empty()) {
        umbrellaname->clear();
        shownArea_.clear();
        return;
    }
    if (index < 0 || index > lastArea()) index = 0;
    const std::shared_ptr<Area>& area = Globals::umbrellas[static_cast<size_t>(index)];
    shownArea_ = area->GetName();
    vt::SetNameText(umbrellaname, vt::Q(area->GetName()));
    for (int place = 0; place < kPlacesPerArea; ++place) places->AddRow(area->GetCity(place));
    showPicture(locpic, area->GetPicture());
}

void NewGame::BevelButton1_Action() {
    keepAreaInList();
    // Wraps around: with three areas, stepping back from 0 lands on 2, and BevelButton2 steps from
    // 2 to 0.
    umbrella = umbrella == 0 ? lastArea() : umbrella - 1;
    insertplaces(umbrella);
}

void NewGame::BevelButton2_Action() {
    keepAreaInList();
    umbrella = umbrella == lastArea() ? 0 : umbrella + 1;
    insertplaces(umbrella);
}

void NewGame::PushButton3_Action() {
    if (Globals::umbrellas.empty()) return;
    // The check reads the areas again, which can change the list, so the index is clamped only
    // after it.
    if (!shownAreaStillThere()) return;
    keepAreaInList();
    auto* game = new Dealing();
    Maintenance::vt = game;
    // The popup text is turned into a number before one is added: "30" gives a totaldays of 31.
    Globals::totaldays = vt::ToInt32(vt::Val(vt::S(DayPop->currentText())) + 1);
    game->currentUmbrella = umbrella;
    game->currentArea = Globals::umbrellas[static_cast<size_t>(umbrella)];
    int chosenPlace = places->ListIndex();
    // ListIndex is negative when no row is selected, and then the starting place is drawn at
    // random.
    game->currentArea->MoveTo(chosenPlace >= 0 ? chosenPlace
                                               : static_cast<int>(Globals::rng().LessThan(kPlacesPerArea)));
    Globals::timedGame = timed->isChecked();
    // Closes this window (which stores the choices) before the first day runs.
    game->newGame();
}

// The area may have been renamed or removed outside the game since the window read the areas: a
// game begun there could not be saved. The reading makes the window follow the areas as they are.
bool NewGame::shownAreaStillThere() {
    // Copied before the areas are read again, because that reading can make the window change
    // shownArea_.
    const std::string shown = shownArea_;
    Globals::RereadAreas();
    if (Globals::AreaIndex(shown) >= 0) return true;
    Globals::ShowInfo("\"" + shown + "\" is no longer among the areas: its folder may have been renamed, moved or "
                      "removed outside the game. The window now shows the areas as they are; choose one and press "
                      "Let's Rock again.");
    return false;
}

void NewGame::RadioButton1_Close() { Preferences::SavePref("normalGame", RadioButton1->isChecked()); }

// Stores the popup index, which DayPop_Open reads back.
void NewGame::DayPop_Close() { Preferences::SavePref("playingDays", vt::Str(DayPop->currentIndex())); }

void NewGame::Event_Close() {
    RadioButton1_Close();
    DayPop_Close();
    Preferences::SavePos(this);
    Preferences::SavePref("currentUmbrella", vt::Str(umbrella));
    // Keeping the name lets the next window of this run find the same area even if indices have
    // shifted.
    areaChosenThisRun() = shownArea_;
}

void NewGame::ForgetChosenArea() { areaChosenThisRun().clear(); }

void NewGame::Event_EnableMenuItems() {
    if (QAction* item = FileClose()) item->setEnabled(true);
}

bool NewGame::_FileClose_Action() {
    Close();
    return false;
}
