// The buttons that show and hide the price chart, the price history and the transaction record.
#include <QPushButton>

#include "charts/PriceChart.h"
#include "charts/PriceHistory.h"
#include "charts/TransactionRecord.h"
#include "core/Maintenance.h"
#include "game/Dealing.h"

namespace {

// A side window is made on first use and then shown and hidden. Closing one frees it, so a
// window that has gone, or is on its way out, is made afresh. Its button stays pressed while the
// window is shown and comes up when the player closes the window itself.
template <class Window>
void toggle(QPointer<Window>& window, bool& shown, QPushButton* button) {
    if (!window || window->isClosing()) {
        window = new Window();
        QObject::connect(window, &vt::AppWindow::closed, button, [button] { button->setChecked(false); });
        shown = true;
    } else if (!shown) {
        window->show();
        shown = true;
    } else {
        window->hide();
        shown = false;
    }
}

}  // namespace

void Dealing::PriceChartBevel_Action() { toggle(Maintenance::pc, Maintenance::chartOpen, PriceChartBevel); }

void Dealing::PriceHistoryBevel_Action() { toggle(Maintenance::ph, Maintenance::historyOpen, PriceHistoryBevel); }

void Dealing::TransactionsBevel_Action() { toggle(Maintenance::tr, Maintenance::transopen, TransactionsBevel); }
