// The buttons that show and hide the price chart, the price history and the transaction record.
#include "game/Dealing.h"

void Dealing::PriceChartBevel_Action() {}

void Dealing::PriceHistoryBevel_Action() {}

void Dealing::TransactionsBevel_Action() {}
