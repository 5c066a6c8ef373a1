#pragma once
// "Drug Price Chart": the price range of every drug of this game's market, beside the game
// window. One instance for the whole run, kept in Maintenance::pc; the game window refills it
// after a flight while it is shown.
#include "platform/Window.h"

class ZebraListBox;

class PriceChart : public vt::AppWindow {
    Q_OBJECT
public:
    // Visible at once, filled and at its saved position.
    PriceChart();

    ZebraListBox* pricebox = nullptr;

    // Rebuilds the rows from Globals::currentDrugs.
    void UpdateChart();
    void Event_EnableMenuItems() override;

protected:
    void Event_Close() override;

private:
    void Event_Open();
    void AddMenuHandlers();
    bool _FileClose_Action();
};
