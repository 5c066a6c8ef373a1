#pragma once
// "New Location": edits one area definition (its name, loan shark, picture and five places) for
// a new area or for the one the area list chose, and saves it as that area's folder in the data
// folder's "Areas". A save reloads every area and refreshes the area list.
#include <QString>
#include <array>
#include <optional>

#include "areaeditor/AreaWriter.h"
#include "platform/Media.h"
#include "platform/Window.h"

class Area;
class GameCanvas;
class QLabel;
class QPushButton;
class SelectAllField;

class EditArea : public vt::AppWindow {
    Q_OBJECT
public:
    // Reads its mode and area from AreaEditGlobals; shown at once, without waiting.
    EditArea();

    // The picture chosen with Browse..., and its file.
    vt::Picture mypicture;
    QString picpointer;
    bool pictureSet = false;

    GameCanvas* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;
    std::array<SelectAllField*, 5> locationboxes{};
    QLabel* StaticText2 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QLabel* StaticText3 = nullptr;
    SelectAllField* EditField6 = nullptr;
    QLabel* StaticText4 = nullptr;
    SelectAllField* sharkNameBox = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* PushButton3 = nullptr;

    // Browse...
    void PushButton1_Action();
    // Save
    void PushButton2_Action();
    // Cancel
    void PushButton3_Action();
    void Event_EnableMenuItems() override;

    // False when the area was not written: the window then stays open with the player's entries.
    // An edit in place that the disk did not confirm is written, and told as such.
    bool SaveArea();

private:
    void CreateControls();
    void walkAsTheControlsStand();
    void Event_Open();
    void showArea(const Area& area);
    // What the fields hold for the file; `edited` is the area they were filled from, if any.
    AreaWriter::AreaInfo enteredInfo(const Area* edited) const;
    bool saveNewArea(const std::string& name, AreaWriter::AreaInfo info);
    bool saveEditedArea(const std::string& name, AreaWriter::AreaInfo info);
    // Each tells the player why when it fails; a file in place whose name the disk did not confirm
    // (Unconfirmed) is left for the caller to tell.
    vt::Files::Problem writeInfo(const vt::Folder& area, const std::string& name, const AreaWriter::AreaInfo& info);
    // Copies the picture chosen with Browse... into the new area's folder.
    vt::Files::Problem copyChosenPicture(const vt::Folder& area, const std::string& areaName);
    // Puts it beside the edited area's files, provisionally, under the name "Area Info" is to give it.
    AreaWriter::StoredPicture storeChosenPicture(const vt::Folder& area, const std::string& areaName);
    // Its bytes, when it may go into an area's folder; nothing, the player told why, when not.
    std::optional<QByteArray> chosenPicture() const;
    void tellNotCopied(vt::Files::Problem problem, const std::string& areaName) const;
};
