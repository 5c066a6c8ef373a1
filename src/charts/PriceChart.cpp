/*
 * Shows each valid drug's minimum and maximum price as one row of a four-column list that fills
 * the window: the drug, its minimum, a "--" separator under a blank heading, and its maximum. The
 * constructor lays out the list, binds File > Close, restores the saved position and fills the
 * rows before the window shows. UpdateChart can refill the list at any time from
 * Globals::currentDrugs. Closing the window clears Maintenance::chartOpen and stores its position.
 */
#include "charts/PriceChart.h"

#include <QAction>

#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Menu.h"
#include "core/Preferences.h"
#include "platform/Text.h"

namespace {

// Both price columns use this one dollar format, with a leading dollar sign and grouped digits.
std::string money(double amount) { return vt::Format(amount, "\\$###,###"); }

}  // namespace

PriceChart::PriceChart() : vt::AppWindow(Kind::Floating, 298, 210) {
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    SetTitle("Drug Price Chart");

    pricebox = new ZebraListBox(content(), 4);
    pricebox->setGeometry(0, 0, 298, 210);
    pricebox->SetColumnWidths("120,75,25");
    pricebox->SetHasHeading(true);
    pricebox->SetHeading(0, "Drug");
    pricebox->SetHeading(1, "Minimum");
    pricebox->SetHeading(2, " ");
    pricebox->SetHeading(3, "Maximum");
    pricebox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    AddMenuHandlers();
    Event_Open();
    show();
}

void PriceChart::UpdateChart() {
    pricebox->DeleteAllRows();
    for (const auto& drug : Globals::currentDrugs) {
        // A null or invalid drug gets no row, so a row's number need not be its drug's index.
        if (!drug || !drug->IsValid()) continue;
        const int row = pricebox->AddRow(
            {drug->GetName(), money(drug->GetMinPrice()), "--", money(drug->GetMaxPrice())});
        pricebox->SetCellAlignment(row, 1, Qt::AlignRight);
        pricebox->SetCellAlignment(row, 2, Qt::AlignHCenter);
    }
    pricebox->SetColumnCount(4);
}

void PriceChart::Event_Open() {
    Preferences::LoadPos(this);
    UpdateChart();
}

// File > Close has a handler here, so it is offered too while the chart is in front.
void PriceChart::Event_EnableMenuItems() {
    if (QAction* item = FileClose()) item->setEnabled(true);
}

void PriceChart::Event_Close() {
    Maintenance::chartOpen = false;
    Preferences::SavePos(this);
}

void PriceChart::AddMenuHandlers() {
    bindMenu("FileClose", [this] { return _FileClose_Action(); });
}

bool PriceChart::_FileClose_Action() {
    Close();
    return false;
}
