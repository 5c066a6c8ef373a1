#pragma once
// The weapon tables: two classes of three weapons, each column one comma-separated text read by
// field number, where field n is the weapon of level n. The gun shop, the police gunfight and a
// restored game all read the same tables.
#include <string>

namespace Weapons {
inline constexpr const char* kHandgunNames = "Walther P99,Colt Python Elite,Colt Series 80";
inline constexpr const char* kRifleNames = "Steyr Scout,Mossberg 500 Cruiser,H&K MP-5 SD3";
inline constexpr const char* kHandgunPrices = "1140,2120,2960";
inline constexpr const char* kRiflePrices = "2460,3770,5640";
// The top of the damage range of one hit.
inline constexpr const char* kHandgunDamage = "7,10,11";
inline constexpr const char* kRifleDamage = "14,18,24";
// A shot hits when a draw from 0 to 100 is at most this.
inline constexpr const char* kHandgunAccuracy = "75,65,95";
inline constexpr const char* kRifleAccuracy = "75,65,75";

inline constexpr int kLevels = 3;

enum class Class { Handgun, Rifle };

// Levels run from 1 to kLevels; any other level has an empty name and numbers of 0.
std::string Name(Class kind, int level);
int Price(Class kind, int level);
int Damage(Class kind, int level);
int Accuracy(Class kind, int level);
// The shop's picture ("pistol2.jpg") and the owned weapon's icon ("RifleIcon3.jpg") in the data
// folder's Images.
std::string ShopPicture(Class kind, int level);
std::string OwnedIcon(Class kind, int level);
}  // namespace Weapons
