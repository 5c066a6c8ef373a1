#pragma once
// Amounts of money and the text every window shows for them: whole dollars, the digits grouped
// in threes, and a minus sign before the dollar sign, as English money is written.
#include <vector>

struct ShownMoney {
    double amount;
    const char* shown;
};

inline const std::vector<ShownMoney>& ShownMoneyCases() {
    static const std::vector<ShownMoney> cases = {
        {0, "$0"},
        {-0.4, "$0"},
        {-45193, "-$45,193"},
        {-3012.87, "-$3,013"},
        {-12345678901.0, "-$12,345,678,901"},
        {4500000000.0, "$4,500,000,000"},
        {-987654321098765.0, "-$987,654,321,098,765"},
    };
    return cases;
}
