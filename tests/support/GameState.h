#pragma once
// Everything a saved game has to bring back, taken from the running game in a form that compares
// whole, and the names of the fields in which two such states agree or differ.
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

class Dealing;

struct GameState {
    std::vector<std::string> drugs;
    double cash, bank, loan;
    int64_t coat, coatmax;
    int days, health, healthmax, pistol, rifle, totaldays, lawyerRate, umbrella, place;
    std::string areaName;
    std::vector<std::string> transactions;
    std::array<int64_t, 6> stats;
    bool boostCar, loanToday, bodyarmor;
    std::array<int, 3> chemLab;
    // The boxes beside the chemistry student and the lawyer.
    bool studentTicked, lawyerTicked;
    std::vector<std::string> priceRecord;
    std::string drugsdealt;

    bool operator==(const GameState& o) const;
};

void PrintTo(const GameState& s, std::ostream* os);

GameState StateOf(const Dealing& game);

// The names of the fields in which the two states agree (equal true) or differ (equal false).
std::vector<std::string> FieldsWhere(bool equal, const GameState& a, const GameState& b);
