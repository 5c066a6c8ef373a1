#pragma once
// "Price History": one drug's price on every day played so far, as a line graph drawn from the
// game window's price record. One instance for the whole run, kept in Maintenance::ph; the game
// window redraws it at the end of each day by setting drugPop to the index it already holds.
#include <memory>
#include <string>
#include <vector>

#include "core/PopupMenu.h"
#include "platform/Window.h"

class Drug;
class GameCanvas;
class QFLineGraph;
class QLabel;

// The graph of one drug, set up and filled but not drawn: x runs over the game's days, y over the
// drug's price range widened to take in every price of the record (entry k holds day k + 1; a
// price of 0, off sale that day, adds no point).
std::unique_ptr<QFLineGraph> PriceGraph(const Drug& drug, int drugIndex, const std::vector<std::string>& priceRecord,
                                        int gameDays);

class PriceHistory : public vt::AppWindow {
    Q_OBJECT
public:
    // Visible at once, showing the first drug's graph, at its saved position.
    PriceHistory();

    GameCanvas* priceGraph = nullptr;
    QLabel* StaticText1 = nullptr;
    // Item index = drug index. SetListIndex redraws, also for the index already selected.
    PopupMenu* drugPop = nullptr;

    // Draws the graph of drug index 0 to 15 at the canvas's current size and device pixel ratio.
    void DrawGraph(int drug);
    void Event_EnableMenuItems() override;

protected:
    void Event_Close() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void allowResizing();
    void drugPop_Open();
    void drugPop_Change();
    void Event_Open();
    void Event_Resized();
    void AddMenuHandlers();
    bool _FileClose_Action();
};
