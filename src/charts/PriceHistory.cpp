/*
 * Draws one drug's price over the game's days as a line graph in a resizable window, with a popup
 * beneath it that chooses the drug. PriceGraph builds the graph from the drug's price limits and
 * the daily price record. DrawGraph renders that graph at the canvas's current size and pixel
 * ratio and sets it as the canvas's backdrop. A redraw happens when the popup changes or when the
 * pixel ratio changes. A resize stretches the canvas and keeps the label and popup a fixed
 * distance above the bottom. The popup's item index serves directly as the index into
 * Globals::currentDrugs.
 */
#include "charts/PriceHistory.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QResizeEvent>
#include <algorithm>

#include "core/PopupMenu.h"
#include "charts/QFLineGraph.h"
#include "core/Globals.h"
#include "core/Hooks.h"
#include "core/Maintenance.h"
#include "core/Menu.h"
#include "core/Preferences.h"
#include "core/DealingControls.h"
#include "platform/Text.h"

namespace {

constexpr int kWidth = 450;
constexpr int kHeight = 315;
constexpr int kMinHeight = 300;
constexpr int kMaxSize = 32000;
// The graph leaves this much of the window's height to the drug popup beneath it.
constexpr int kBelowGraph = kHeight - 278;
// The label and popup sit 29 pixels above the content's bottom edge. At the default height of 315
// they start at 286, just below the 278-pixel graph.
constexpr int kPopupFromBottom = kHeight - 286;

// In drug-index order, so that an item's index is its drug's index.
const char* const kDrugNames[] = {"Acid",    "Cocaine", "Ludes",   "PCP",          "Heroin", "Weed",
                                  "Shrooms", "Speed",   "Ecstasy", "Crystal Meth", "RU-486", "Morphine",
                                  "Hash",    "Opium",   "Crack",   "Peyote"};

// The game's length in days.
int gameLength() { return Globals::totaldays - 1; }

}  // namespace

std::unique_ptr<QFLineGraph> PriceGraph(const Drug& drug, int drugIndex, const std::vector<std::string>& priceRecord,
                                        int gameDays) {
    auto graph = std::make_unique<QFLineGraph>();
    graph->SetXRange(1.0, gameDays);
    // The day count itself is passed for games of up to 30 days, and 20 is passed for any longer
    // game.
    graph->SetXMarks(gameDays <= 30 ? gameDays : 20);
    graph->SetYMarks(10);
    graph->SetNumberFormats("#", "\\$###,###");
    graph->SetLabelAxes(true);
    graph->SetAxisLabels("Day", "Drug Price");
    graph->SetGridLines(true, false);
    graph->SetBackGradient(0x669966, 0x8fb292, 1);
    // The y range starts at the drug's limits and widens to any recorded price outside them, so
    // every plotted point stays in view.
    int low = drug.GetMinPrice();
    int high = drug.GetMaxPrice();
    const int line = graph->NewLine(drug.GetName(), RGB(255, 0, 0));
    for (size_t k = 0; k < priceRecord.size(); ++k) {
        // Each record entry holds one day's comma-separated prices. This drug's price is the field
        // numbered drugIndex + 1, and entry k is plotted at x = k + 1.
        const int price = vt::ToInt32(vt::Val(vt::NthField(priceRecord[k], ",", drugIndex + 1)));
        // A price of 0 adds no point and does not pull the range down to zero.
        if (price == 0) continue;
        graph->NewPoint(line, static_cast<double>(k + 1), price);
        low = std::min(low, price);
        high = std::max(high, price);
    }
    graph->SetYRange(low, high);
    return graph;
}

PriceHistory::PriceHistory() : vt::AppWindow(Kind::Floating, kWidth, kHeight) {
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    SetTitle("Price History");

    priceGraph = new GameCanvas(content());
    priceGraph->setGeometry(0, 0, kWidth, kHeight - kBelowGraph);
    priceGraph->setFocusPolicy(Qt::NoFocus);
    // When the canvas's pixel ratio changes, the current drug is redrawn so the backdrop is
    // rendered at the new ratio.
    priceGraph->onPixelRatioChange = [this] { DrawGraph(drugPop->ListIndex()); };

    StaticText1 = new QLabel(QStringLiteral("Drug:"), content());
    StaticText1->setGeometry(8, kHeight - kPopupFromBottom, 42, 20);

    drugPop = new PopupMenu(content());
    drugPop->setGeometry(50, kHeight - kPopupFromBottom, 135, 20);
    for (const char* name : kDrugNames) drugPop->addItem(QString::fromUtf8(name));
    drugPop->onChange = [this] { drugPop_Change(); };

    allowResizing();
    AddMenuHandlers();
    drugPop_Open();
    Event_Open();
    show();
}

void PriceHistory::allowResizing() {
    content()->setMinimumSize(kWidth, kMinHeight);
    content()->setMaximumSize(kMaxSize, kMaxSize);
    layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    // A fixed-size layout that has run already left the window's own limits fixed too.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(kWidth, kHeight);
}

void PriceHistory::drugPop_Open() { drugPop->SetListIndex(0); }

void PriceHistory::drugPop_Change() { DrawGraph(drugPop->ListIndex()); }

void PriceHistory::DrawGraph(int drug) {
    // An index past the end of Globals::currentDrugs, or one whose entry is null, leaves the
    // previous graph in place. This happens, for example, when a later popup name is chosen while
    // fewer drugs are loaded.
    if (drug < 0 || drug >= static_cast<int>(Globals::currentDrugs.size()) || !Globals::currentDrugs[drug]) return;
    const auto graph = PriceGraph(*Globals::currentDrugs[drug], drug, Hooks::priceRecord(), gameLength());
    priceGraph->SetBackdrop(graph->DrawGraph(priceGraph->width(), priceGraph->height(), priceGraph->devicePixelRatioF()));
}

void PriceHistory::Event_Open() { Preferences::LoadPos(this); }

void PriceHistory::resizeEvent(QResizeEvent* event) {
    vt::AppWindow::resizeEvent(event);
    const QSize size = content()->size();
    // The graph takes the full width and all but the bottom 37 pixels, leaving that strip for the
    // label and popup.
    priceGraph->setGeometry(0, 0, size.width(), size.height() - kBelowGraph);
    StaticText1->move(8, size.height() - kPopupFromBottom);
    drugPop->move(50, size.height() - kPopupFromBottom);
    Event_Resized();
}

void PriceHistory::Event_Resized() { drugPop->SetListIndex(drugPop->ListIndex()); }

void PriceHistory::Event_EnableMenuItems() {
    if (QAction* item = FileClose()) item->setEnabled(true);
}

void PriceHistory::Event_Close() {
    Maintenance::historyOpen = false;
    Preferences::SavePos(this);
}

void PriceHistory::AddMenuHandlers() {
    bindMenu("FileClose", [this] { return _FileClose_Action(); });
}

bool PriceHistory::_FileClose_Action() {
    Close();
    return false;
}
