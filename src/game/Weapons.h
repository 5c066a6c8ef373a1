#pragma once
// The weapon tables: two classes of three weapons, each column one comma-separated text read by
// field number, where field n is the weapon of level n.
namespace Weapons {
inline constexpr const char* kHandgunNames = "Walther P99,Colt Python Elite,Colt Series 80";
inline constexpr const char* kRifleNames = "Steyr Scout,Mossberg 500 Cruiser,H&K MP-5 SD3";
}  // namespace Weapons
