/*
 * Runs a gunfight with the police. The constructor builds the window, fills in the weapon names
 * and health from the game in Maintenance::vt, and draws the officers' health. setMessage then
 * shows the window without blocking its caller. Each click on the rifle or handgun picture, and
 * each press of Run, goes through fire, which resolves the player's shot and then the police's
 * reply. The fight ends when the officers die and the window closes, when the player's health
 * drops to 0 or below and an arrest follows, or when a run succeeds.
 */
#include "dialogs/Police.h"

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/MediaLoaders.h"
#include "core/MessageBox.h"
#include "core/Preferences.h"
#include "dialogs/Die.h"
#include "game/Dealing.h"
#include "core/DealingControls.h"
#include "game/Weapons.h"
#include "platform/Fonts.h"
#include "platform/Responder.h"
#include "platform/Text.h"

namespace {

// Lowest damage of any shot, the player's or the police's; the highest comes from the weapon
// table.
constexpr int kMinDamage = 4;
// Lowest officers' health; the highest is the player's own health limit.
constexpr int kOfficersLow = 75;
constexpr int kLootLow = 10000, kLootHigh = 100000;
constexpr int kCarLow = 10000, kCarHigh = 55000;
const std::string kMoney = "\\$###,###";

int drawn(int low, int high) { return static_cast<int>(Globals::rng().InRange(low, high)); }

void playIfSoundsOn(const Media::SoundRef& sound) {
    if (Preferences::sounds) Media::Play(sound);
}

// Exact whole numbers, so that 29 of 100 reads 29% and a health below 0 still rounds down.
int64_t wholePercent(int64_t part, int64_t whole) {
    if (whole == 0) return 0;
    const int64_t scaled = part * 100;
    int64_t quotient = scaled / whole;
    // Integer division rounds toward 0, so a remainder with opposite signs steps one down. Health
    // -1 of 150 gives -100/150 = 0, then -1; 100 of 150 gives 66 with no step.
    if ((scaled % whole != 0) && ((scaled < 0) != (whole < 0))) --quotient;
    return quotient;
}

// The game's messages separate their lines with carriage returns.
QString withLineBreaks(const std::string& text) {
    QString shown = vt::Q(text);
    shown.replace(QChar('\r'), QChar('\n'));
    return shown;
}

QLabel* addLabel(QWidget* parent, const char* text, int left, int top, int width, int height) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(left, top, width, height);
    return label;
}

GameCanvas* addCanvas(QWidget* parent, vt::Picture picture, int left, int top, int width, int height) {
    auto* canvas = new GameCanvas(parent);
    canvas->setGeometry(left, top, width, height);
    canvas->SetBackdrop(std::move(picture));
    return canvas;
}

// Takes the officers' money and, on 1 in 2, their car; returns what the player is told.
std::string lootOfficers(Dealing& game) {
    const int found = drawn(kLootLow, kLootHigh);
    std::string message = "You killed the officers!\rYou found " + vt::Format(found, kMoney) +
                          " in drug money on their corpses.";
    int car = 0;
    if (Globals::chanceRoll(2)) {
        car = drawn(kCarLow, kCarHigh);
        message += " You also sold their car for " + vt::Format(car, kMoney) + ".";
    }
    // Both sums go into the cash at once; car stays 0 when no car is sold.
    Globals::cash = (Globals::cash + found) + car;
    game.updt(1);
    return message;
}

}  // namespace

Police::Police() : vt::AppWindow(Kind::MovableModal, 504, 207) {
    SetTitle("Police!");
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    QWidget* area = content();

    Canvas1 = addCanvas(area, Media::police1(), 20, 14, 203, 173);

    GroupBox1 = new QGroupBox(area);
    GroupBox1->setGeometry(235, 14, 249, 59);
    // Coordinates are relative to the group box, hence the subtractions: the label sits 3 pixels
    // in from the box's corner.
    plcmsg = addLabel(GroupBox1, "", 238 - 235, 17 - 14, 245, 55);
    plcmsg->setTextFormat(Qt::PlainText);
    plcmsg->setWordWrap(true);
    plcmsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    vt::SetTextSize(plcmsg, 11);

    pistolbox = addLabel(area, "Current Pistol: None", 235, 85, 249, 20);
    riflebox = addLabel(area, "Current Rifle: None", 235, 108, 248, 20);
    StaticText5 = addLabel(area, "Health:", 235, 130, 48, 20);

    healthbar = new QProgressBar(area);
    healthbar->setGeometry(283, 135, 158, 12);
    // Placeholder range until healthbar_Open sets it from the player's limit.
    healthbar->setRange(0, 100);
    healthbar->setValue(0);
    healthbar->setTextVisible(false);

    healthpercent = addLabel(area, "100%", 446, 131, 50, 20);

    Canvas2 = addCanvas(area, Media::smallrifle(), 238, 162, 99, 25);
    Canvas2->setCursor(Qt::PointingHandCursor);
    Canvas2->onMouseDown = [this](int x, int y) { return Canvas2_MouseDown(x, y); };
    Canvas3 = addCanvas(area, Media::smallpistol(), 349, 162, 34, 25);
    Canvas3->setCursor(Qt::PointingHandCursor);
    Canvas3->onMouseDown = [this](int x, int y) { return Canvas3_MouseDown(x, y); };

    BevelButton3 = new QPushButton("Run!", area);
    BevelButton3->setGeometry(424, 162, 60, 25);
    connect(BevelButton3, &QPushButton::clicked, this, [this] { BevelButton3_Action(); });
    Canvas2->PressableFromKeyboard(QStringLiteral("Shoot with the rifle"));
    Canvas3->PressableFromKeyboard(QStringLiteral("Shoot with the handgun"));
    // Return runs, as it did before the weapons could take the focus.
    BevelButton3->setFocus();

    // These read Maintenance::vt and need the labels and bar made above. Event_Open comes last and
    // draws the officers' health.
    pistolbox_Open();
    riflebox_Open();
    healthbar_Open();
    healthpercent_Open();
    Event_Open();
    CenterOnScreen();
}

void Police::pistolbox_Open() {
    Dealing* game = Maintenance::vt;
    if (!game || game->pistol == 0) return;
    pistolbox->setText(vt::Q("Current Pistol: " + Weapons::Name(Weapons::Class::Handgun, game->pistol)));
}

void Police::riflebox_Open() {
    Dealing* game = Maintenance::vt;
    if (!game || game->rifle == 0) return;
    riflebox->setText(vt::Q("Current Rifle: " + Weapons::Name(Weapons::Class::Rifle, game->rifle)));
}

void Police::healthbar_Open() {
    Dealing* game = Maintenance::vt;
    if (!game) return;
    // The floor of 1 keeps the maximum above the minimum when healthmax is 0.
    healthbar->setRange(0, std::max(game->healthmax, 1));
    healthbar->setValue(std::clamp(game->health, 0, healthbar->maximum()));
}

void Police::healthpercent_Open() {
    Dealing* game = Maintenance::vt;
    if (!game) return;
    healthpercent->setText(vt::Q(vt::Str(wholePercent(game->health, game->healthmax)) + "%"));
}

void Police::Event_Open() {
    WindowAlpha::ApplySetting(this);
    playIfSoundsOn(Media::police2());
    // Statistic 3 goes up once for each Police window made.
    Globals::stats[3] += 1;
    Dealing* game = Maintenance::vt;
    // Example: with the vest's limit of 150 the officers start with 75 to 150 health; without a
    // game both bounds are 75.
    policehealth = drawn(kOfficersLow, game ? game->healthmax : kOfficersLow);
}

bool Police::Canvas2_MouseDown(int, int) {
    Dealing* game = Maintenance::vt;
    if (!game) return false;
    if (game->rifle != 0) {
        // Type 1 picks the rifle table, level is the owned rifle, and flee 0 means a shot rather
        // than a run.
        fire(1, game->rifle, 0);
    } else {
        plcmsg->setText("You don't have a rifle!");
    }
    return false;
}

bool Police::Canvas3_MouseDown(int, int) {
    Dealing* game = Maintenance::vt;
    if (!game) return false;
    if (game->pistol != 0) {
        fire(0, game->pistol, 0);
    } else {
        plcmsg->setText("You don't have a pistol!");
    }
    return false;
}

void Police::BevelButton3_Action() {
    QPointer<Police> self(this);
    // Escape on 1 in 6, before any shot is fired.
    if (Globals::chanceRoll(6)) {
        Globals::dlog("You lost the police in the alleys.");
        if (self) Close();
        return;
    }
    Dealing* game = Maintenance::vt;
    // With flee 1 the player does not shoot, so type and level go unused; only the police fire.
    fire(0, game ? game->rifle : 0, 1);
    // fire can close this window through die(), so self is checked before the member runaway is
    // read. runaway is set only when the police miss a fleeing player.
    if (!self || !runaway) return;
    Globals::dlog("You manage to get away, with the police firing at you from behind!");
    if (self) Close();
}

void Police::fire(int type, int level, int flee) {
    Dealing* game = Maintenance::vt;
    if (!game) return;
    std::string message;
    bool officersDead = false;
    bool playerDown = false;
    // Reset on every call, so only this call's police shot decides a run.
    runaway = false;

    if (flee == 1) {
        message = "You try to run, but you aren't fast enough.\r";
    } else {
        const Weapons::Class kind = type == 0 ? Weapons::Class::Handgun : Weapons::Class::Rifle;
        playIfSoundsOn(kind == Weapons::Class::Handgun ? Media::pistol() : Media::rifle());
        const int maxDamage = Weapons::Damage(kind, level);
        const int accuracy = Weapons::Accuracy(kind, level);
        // Example: accuracy 60 hits on draws 0 to 60 and misses on 61 to 100. The damage is drawn
        // either way and used only on a hit.
        const int hitDraw = drawn(0, 100);
        const int damage = drawn(kMinDamage, maxDamage);
        if (hitDraw <= accuracy) {
            message = "You hit for " + vt::Str(damage) + " damage.\r";
            policehealth -= damage;
            officersDead = policehealth <= 0;
        } else {
            message = "You miss.\r";
        }
    }

    QPointer<Police> self(this);
    if (officersDead) {
        Globals::dlog(lootOfficers(*game));
    } else {
        // The police always shoot with the rifle table, its damage and accuracy rows drawn apart.
        const int maxDamage = Weapons::Damage(Weapons::Class::Rifle, drawn(1, Weapons::kLevels));
        const int accuracy = Weapons::Accuracy(Weapons::Class::Rifle, drawn(1, Weapons::kLevels));
        const int damage = drawn(kMinDamage, maxDamage);
        const int hitDraw = drawn(0, 100);
        // A hit makes a run attempt fail, with the hit added to the message. A miss on a fleeing
        // player sets runaway instead of writing a message.
        if (hitDraw <= accuracy) {
            message += "The police hit for " + vt::Str(damage) + " damage.";
            game->health -= damage;
            playerDown = game->health <= 0;
            updateHealth();
        } else if (flee == 1) {
            runaway = true;
        } else {
            message += "The police miss.";
        }
    }
    // The calls above reach code outside this window. If the window was closed meanwhile, or the
    // run succeeded and BevelButton3_Action will close it, nothing more is shown.
    if (!self || runaway) return;
    if (playerDown) {
        // The player's health at or below 0 wins over the message; the fight ends in an arrest.
        die();
    } else if (officersDead) {
        Close();
    } else {
        plcmsg->setText(withLineBreaks(message));
    }
}

void Police::updateHealth() {
    Dealing* game = Maintenance::vt;
    if (!game) return;
    // A bar cannot show a value outside its range: below 0 it stays empty.
    healthbar->setValue(std::clamp(game->health, 0, healthbar->maximum()));
    // Same rounding as healthpercent_Open, so -3 of 100 reads -3%.
    healthpercent->setText(vt::Q(vt::Str(wholePercent(game->health, game->healthmax)) + "%"));
    game->updt(4);
}

void Police::die() {
    // The fight closes before the arrest window comes up; the empty message gives the arrest text
    // alone.
    Close();
    auto* arrest = new Die();
    arrest->SetMessage("");
}

void Police::setMessage(const std::string& s) {
    plcmsg->setText(withLineBreaks(s));
    // Without a game nothing could end the fight, and a window without a way out would hold the
    // whole program.
    if (!Maintenance::vt) {
        Close();
        return;
    }
    // The game window takes no input while the fight is on, so the fight cannot be walked away
    // from; the code that opened it does not wait for it.
    vt::responder().ShowWithoutWaiting(this);
}
