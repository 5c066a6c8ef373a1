// The gun shop tab.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/Globals.h"
#include "game/Dealing.h"
#include "core/DealingControls.h"
#include "game/Weapons.h"
#include "platform/Text.h"

namespace {

Weapons::Class shownClass(const Dealing& d) {
    return d.pistolActive ? Weapons::Class::Handgun : Weapons::Class::Rifle;
}

// The level of the weapon selected in the list; 0 while the list holds no category yet.
int selectedLevel(const Dealing& d) {
    if (d.gunlist->count() != Weapons::kLevels) return 0;
    return d.gunlist->currentIndex() + 1;
}

// The list reports only real changes of its selection; the shop wants every selection made here
// to show its weapon, so the change is run once, by hand.
void selectWeapon(Dealing& d, int index) {
    {
        // Blocking the list's signals keeps setCurrentIndex from firing gunlist_Change, so the
        // call below runs exactly once, whether or not the index really changed.
        const QSignalBlocker quiet(d.gunlist);
        d.gunlist->setCurrentIndex(index);
    }
    d.gunlist_Change();
}

void showCategory(Dealing& d, Weapons::Class kind) {
    const bool handguns = kind == Weapons::Class::Handgun;
    d.pistolActive = handguns;
    (handguns ? d.rifleButton : d.pistolButton)->setChecked(false);
    {
        // The list is cleared and refilled with its signals off, so gunlist_Change never runs on a
        // half-built list.
        const QSignalBlocker quiet(d.gunlist);
        d.gunlist->clear();
        for (int level = 1; level <= Weapons::kLevels; ++level) d.gunlist->addItem(vt::Q(Weapons::Name(kind, level)));
    }
    // Every switch of category starts at the first entry, level 1.
    selectWeapon(d, 0);
    // The arrows stay off until a category has filled the list; before that, stepWeapon would
    // return on level 0 anyway.
    d.gunarrows->setEnabled(true);
}

void stepWeapon(Dealing& d, int step) {
    const int level = selectedLevel(d);
    if (level == 0) return;
    // Adding kLevels before the modulo keeps the result non-negative, so stepping wraps both ways:
    // with five levels, Up from level 1 gives (0 - 1 + 5) % 5 = 4, the last entry.
    const int index = (level - 1 + step + Weapons::kLevels) % Weapons::kLevels;
    selectWeapon(d, index);
}

}  // namespace

void Dealing::pistolButton_Action() { showCategory(*this, Weapons::Class::Handgun); }

void Dealing::rifleButton_Action() { showCategory(*this, Weapons::Class::Rifle); }

void Dealing::gunarrows_Down() { stepWeapon(*this, 1); }

void Dealing::gunarrows_Up() { stepWeapon(*this, -1); }

void Dealing::gunlist_Change() {
    const int level = selectedLevel(*this);
    if (level == 0) return;
    const Weapons::Class kind = shownClass(*this);
    preview->SetBackdrop(Globals::LoadInPicture(Weapons::ShopPicture(kind, level)));
    dmgtext->setText(vt::Q("Damage: " + vt::Str(Weapons::Damage(kind, level))));
    acrctext->setText(vt::Q("Accuracy: " + vt::Str(Weapons::Accuracy(kind, level))));
    const int price = Weapons::Price(kind, level);
    pricetext->setText(vt::Q("Price: " + vt::Format(price, "\\$###,###")));
    // The test is <=, so a weapon costing exactly the cash on hand can be bought, leaving zero.
    weaponBuy->setEnabled(price <= Globals::cash);
}

void Dealing::weaponBuy_Action() {
    const int level = selectedLevel(*this);
    const Weapons::Class kind = shownClass(*this);
    const int price = Weapons::Price(kind, level);
    // The button goes off before the checks, so after a purchase or a refusal it stays off until
    // gunlist_Change runs again.
    weaponBuy->setEnabled(false);
    // The price test is repeated because cash can drop after gunlist_Change enabled the button.
    if (level == 0 || price > Globals::cash) return;

    const std::string name = Weapons::Name(kind, level);
    const vt::Picture icon = Globals::LoadInPicture(Weapons::OwnedIcon(kind, level));
    // A purchase replaces the weapon already held in that class; the stored level is what
    // showOwnedWeapons reads back for a restored game.
    if (kind == Weapons::Class::Handgun) {
        pistol = level;
        pistolIcon->SetBackdrop(icon);
        CurrentPistol->setText(vt::Q(name));
    } else {
        rifle = level;
        rifleIcon->SetBackdrop(icon);
        CurrentRifle->setText(vt::Q(name));
    }
    Globals::cash -= price;
    updt(1);
    // stats[2] totals money spent; hospital stays add to it too.
    Globals::stats[2] += price;
    Globals::TransAdd("Buy", name, 1, price);
}

void Dealing::pistolIcon_Open() { pistolIcon->SetBackdrop(smallNonePic); }

void Dealing::CurrentRifle_Open() {
    // A rifle level of 0 means no rifle is owned.
    CurrentRifle->setText(rifle != 0 ? vt::Q(Weapons::Name(Weapons::Class::Rifle, rifle)) : QStringLiteral("None"));
}
