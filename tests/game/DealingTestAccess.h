#pragma once
// The game window's own bookkeeping, which no other window touches, opened up for tests that
// set up a day directly.
#include <array>
#include <string>
#include <vector>

#include "game/Dealing.h"

struct DealingTestAccess {
    static int& hospitalCost(Dealing& d) { return d.hospitalCost; }
    static int& ticketprice(Dealing& d) { return d.ticketprice; }
    static std::vector<int>& ticketprices(Dealing& d) { return d.ticketprices; }
    static std::vector<std::string>& drugArray(Dealing& d) { return d.drugArray; }
    static std::array<std::string, 16>& arrows(Dealing& d) { return d.arrows; }
    static vt::Picture& smallNonePic(Dealing& d) { return d.smallNonePic; }
};
