/*
 * Defines the shared window references, each starting null, and the three open flags, each
 * starting false.
 */
#include "core/Maintenance.h"

namespace Maintenance {
QPointer<Dealing> vt;
QPointer<NewGame> loc;
QPointer<AreaEditor> ae;
QPointer<TransactionRecord> tr;
QPointer<PriceChart> pc;
QPointer<PriceHistory> ph;
bool transopen = false;
bool chartOpen = false;
bool historyOpen = false;
}  // namespace Maintenance
