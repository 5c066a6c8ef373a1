#pragma once
// "Vantorra Area Editor": lists the loaded areas with the chosen one's name and picture, and
// opens the editing window for a new or the chosen area, or moves an area's folder to the trash.
#include <memory>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Window.h"

class Area;
class GameCanvas;
class QLabel;
class QPushButton;
class ZebraListBox;

class AreaEditor : public vt::AppWindow {
    Q_OBJECT
public:
    // Visible at once; the creator keeps it in Maintenance::ae.
    AreaEditor();

    ZebraListBox* areaList = nullptr;
    QPushButton* BevelButton3 = nullptr;
    GameCanvas* Canvas1 = nullptr;
    QLabel* areaName = nullptr;
    QPushButton* BevelButton1 = nullptr;
    QPushButton* BevelButton2 = nullptr;

    void areaList_DoubleClick();
    void areaList_Change();
    // New Area
    void BevelButton3_Action();
    // Edit Area
    void BevelButton1_Action();
    // Delete Area
    void BevelButton2_Action();
    void Event_EnableMenuItems() override;

    // Refills the list from Globals::umbrellas and selects the first row.
    void reloadAreas();
    // The areas were read anew: the list shows them, with the area the player chose still chosen,
    // the first row when it has gone. The list a change in the editor refreshes starts again from
    // its first row.
    void followAreas();
    // Reads every area anew after a save or a delete of the editor; `refreshed` is the list it
    // refreshes, none when that list has closed.
    static void ReadAreasAfterChange(AreaEditor* refreshed);
    // Moves the named area's folder to the trash and reloads every area.
    void areaRemove(const std::string& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void MakeResizable();
    void AddMenuHandlers();
    void areaList_Open();
    void Event_Open();
    bool _FileClose_Action();
    void editSelectedArea();
    // To the trash, or for good when the player agrees; a failure is told.
    void removeArea(const std::string& name);
    void tellNotDeleted(const std::string& name, vt::Files::Problem problem);
    std::shared_ptr<Area> selectedArea() const;
    void fillList();

    // The areas the rows show, row by row: Edit and Delete act on the area the row shows, whatever
    // was read since.
    std::vector<std::shared_ptr<Area>> shown_;
};
