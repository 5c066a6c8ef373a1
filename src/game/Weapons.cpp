/*
 * Looks up a weapon's name and numbers by class and level, choosing the handgun or rifle column
 * and reading the field of that level, and builds the file names of its shop picture and owned
 * icon from the level.
 */
#include "game/Weapons.h"

#include "platform/Text.h"

namespace Weapons {

namespace {

bool isHandgun(Class kind) { return kind == Class::Handgun; }

bool isLevel(int level) { return level >= 1 && level <= kLevels; }

// A level outside 1 to kLevels gets the empty text without reading the column, so number() then
// yields 0 for it.
std::string field(const char* column, int level) { return isLevel(level) ? vt::NthField(column, ",", level) : ""; }

int number(const char* column, int level) { return vt::ToInt32(vt::Val(field(column, level))); }

}  // namespace

std::string Name(Class kind, int level) { return field(isHandgun(kind) ? kHandgunNames : kRifleNames, level); }

int Price(Class kind, int level) { return number(isHandgun(kind) ? kHandgunPrices : kRiflePrices, level); }

int Damage(Class kind, int level) { return number(isHandgun(kind) ? kHandgunDamage : kRifleDamage, level); }

int Accuracy(Class kind, int level) { return number(isHandgun(kind) ? kHandgunAccuracy : kRifleAccuracy, level); }

std::string ShopPicture(Class kind, int level) {
    return (isHandgun(kind) ? "pistol" : "rifle") + vt::Str(level) + ".jpg";
}

std::string OwnedIcon(Class kind, int level) {
    return (isHandgun(kind) ? "PistolIcon" : "RifleIcon") + vt::Str(level) + ".jpg";
}

}  // namespace Weapons
