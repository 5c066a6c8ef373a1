#pragma once
// The windows that other code has to reach. A reference never dangles: a window that has gone
// reads as null.
#include <QPointer>

class Dealing;
class NewGame;
class AreaEditor;
class TransactionRecord;
class PriceChart;
class PriceHistory;

namespace Maintenance {
extern QPointer<Dealing> vt;
extern QPointer<NewGame> loc;
extern QPointer<AreaEditor> ae;
extern QPointer<TransactionRecord> tr;
extern QPointer<PriceChart> pc;
extern QPointer<PriceHistory> ph;
extern bool transopen;
extern bool chartOpen;
extern bool historyOpen;
}  // namespace Maintenance
