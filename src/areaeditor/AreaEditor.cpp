#include "areaeditor/AreaEditor.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>

#include "areaeditor/AreaEditGlobals.h"
#include "areaeditor/AreaWriter.h"
#include "areaeditor/EditArea.h"
#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Menu.h"
#include "core/DealingControls.h"
#include "game/Dealing.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/Text.h"

namespace {

constexpr int kWidth = 519;
// The window opens at kWidth and is held at this width at once; only its height changes.
constexpr int kFixedWidth = 509;
constexpr int kHeight = 186;
constexpr int kMinimumHeight = 180;
constexpr int kMaximumHeight = 32000;
// The list keeps its distance to the window's bottom edge as the window grows or shrinks.
constexpr int kListTop = 14;
constexpr int kListBottomMargin = kHeight - kListTop - 152;

QPushButton* addButton(QWidget* parent, const char* caption, int top) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(404, top, 95, 20);
    return button;
}

// The list a save or a delete in the editor refreshes while the areas are read anew.
QPointer<AreaEditor>& refreshedByChange() {
    static QPointer<AreaEditor> list;
    return list;
}

// The game in progress plays on in its area, and its saved games can only come back there.
bool playedInNow(const Area& area) {
    const Dealing* game = Maintenance::vt;
    return game && game->inProgress() && game->currentArea && game->currentArea->GetName() == area.GetName();
}

}  // namespace

AreaEditor::AreaEditor() : vt::AppWindow(Kind::Document, kWidth, kHeight) {
    SetTitle("Vantorra Area Editor");
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    CreateControls();
    MakeResizable();
    areaList_Open();
    AddMenuHandlers();
    show();
    Event_Open();
}

void AreaEditor::CreateControls() {
    QWidget* c = content();
    areaList = new ZebraListBox(c);
    areaList->setGeometry(192, kListTop, 200, 152);
    areaList->SetHasHeading(false);
    areaList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    areaList->onChange = [this] { areaList_Change(); };
    areaList->onDoubleClick = [this] { areaList_DoubleClick(); };

    BevelButton3 = addButton(c, "New Area", 14);
    connect(BevelButton3, &QPushButton::clicked, this, [this] { BevelButton3_Action(); });

    Canvas1 = new GameCanvas(c);
    Canvas1->setGeometry(20, 14, 160, 120);

    areaName = new QLabel("New York", c);
    areaName->setGeometry(20, 146, 160, 20);
    areaName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = areaName->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    areaName->setPalette(palette);

    BevelButton1 = addButton(c, "Edit Area", 46);
    connect(BevelButton1, &QPushButton::clicked, this, [this] { BevelButton1_Action(); });
    BevelButton2 = addButton(c, "Delete Area", 78);
    connect(BevelButton2, &QPushButton::clicked, this, [this] { BevelButton2_Action(); });
}

// Only the height changes: the list grows with it, everything else stays at the top left.
void AreaEditor::MakeResizable() {
    layout()->activate();
    content()->setMinimumSize(kFixedWidth, kMinimumHeight);
    content()->setMaximumSize(kFixedWidth, kMaximumHeight);
    // The menu bar would let the window grow wider than its content: the width is held here.
    layout()->setSizeConstraint(QLayout::SetMinimumSize);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    layout()->activate();
    setMaximumWidth(minimumWidth());
    content()->installEventFilter(this);
}

bool AreaEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content() && event->type() == QEvent::Resize) {
        areaList->resize(areaList->width(), content()->height() - kListTop - kListBottomMargin);
    }
    return vt::AppWindow::eventFilter(watched, event);
}

void AreaEditor::AddMenuHandlers() {
    bindMenu("FileClose", [this] { return _FileClose_Action(); });
}

void AreaEditor::areaList_Open() {
    Globals::RereadAreas();
    reloadAreas();
}

void AreaEditor::Event_Open() {
    if (QAction* item = ExtrasAreaEditor()) item->setEnabled(false);
}

void AreaEditor::reloadAreas() {
    fillList();
    if (areaList->ListCount() > 0) areaList->SetListIndex(0);
}

void AreaEditor::followAreas() {
    if (refreshedByChange() == this) {
        reloadAreas();
        return;
    }
    const std::shared_ptr<Area> chosen = selectedArea();
    fillList();
    // The rows now stand for Globals::umbrellas, row for row.
    const int row = chosen ? Globals::AreaIndex(chosen->GetName()) : -1;
    if (row >= 0) areaList->SetListIndex(row);
    else if (areaList->ListCount() > 0) areaList->SetListIndex(0);
}

void AreaEditor::ReadAreasAfterChange(AreaEditor* refreshed) {
    refreshedByChange() = refreshed;
    // The reading makes every open list follow.
    Globals::init_locations();
    refreshedByChange() = nullptr;
}

void AreaEditor::fillList() {
    areaList->DeleteAllRows();
    shown_ = Globals::umbrellas;
    for (const std::shared_ptr<Area>& area : shown_) areaList->AddRow(area->GetName());
}

std::shared_ptr<Area> AreaEditor::selectedArea() const {
    const int row = areaList->ListIndex();
    if (row < 0 || row >= static_cast<int>(shown_.size())) return nullptr;
    return shown_[static_cast<size_t>(row)];
}

void AreaEditor::areaList_Change() {
    std::shared_ptr<Area> area = selectedArea();
    if (!area) return;
    vt::SetNameText(areaName, vt::Q(area->GetName()));
    Canvas1->SetBackdrop(area->GetPicture());
    BevelButton1->setEnabled(true);
}

void AreaEditor::areaList_DoubleClick() { editSelectedArea(); }

void AreaEditor::BevelButton3_Action() {
    AreaEditGlobals::openingdocument = false;
    AreaEditGlobals::newWin = new EditArea();
}

void AreaEditor::BevelButton1_Action() { editSelectedArea(); }

void AreaEditor::editSelectedArea() {
    std::shared_ptr<Area> area = selectedArea();
    if (!area) return;
    // The editing window fills its fields from these as it opens.
    AreaEditGlobals::openingdocument = true;
    AreaEditGlobals::editDef = area;
    AreaEditGlobals::newWin = new EditArea();
}

void AreaEditor::BevelButton2_Action() {
    std::shared_ptr<Area> area = selectedArea();
    if (!area) return;
    // The row shows the name as text; the folder's own bytes may not be text.
    const std::string name = area->GetName();
    if (playedInNow(*area)) {
        Globals::ShowInfo("\"" + name + "\" cannot be deleted while the game in progress is played in it: the game "
                          "and its saved games need its places. End the game first, then delete the area.");
        return;
    }
    int answer = Globals::ShowStandardConfirm("Are you sure you want to delete \"" + name + "\"?",
                                              "Deleting this area will move all its associated files to the trash.",
                                              "Delete", "Don't Delete", "");
    if (answer == 1) areaRemove(name);
}

void AreaEditor::areaRemove(const std::string& name) {
    // Only ever a folder directly inside "Areas", whatever the row says.
    if (AreaWriter::IsFolderName(name)) removeArea(name);
    ReadAreasAfterChange(this);
}

void AreaEditor::removeArea(const std::string& name) {
    const vt::Files::Problem trashed = vt::Files::MoveToTrash(AreaWriter::AreaFolder(name));
    if (trashed == vt::Files::Problem::None) return;
    // Gone already: there is nothing a delete for good could do.
    if (trashed == vt::Files::Problem::Missing) {
        Globals::ShowInfo(AreaWriter::Explain(trashed, name));
        return;
    }
    // The player agreed to a trash they can take it back from; a delete for good needs its own yes.
    const int answer = Globals::ShowStandardConfirm(
        "\"" + name + "\" could not be moved to the trash.",
        "Do you want to delete it for good instead? Its files cannot be brought back.", "Delete for Good",
        "Don't Delete", "");
    if (answer != 1) return;
    const vt::Files::Problem removed = AreaWriter::RemoveArea(name);
    if (removed != vt::Files::Problem::None) tellNotDeleted(name, removed);
}

void AreaEditor::tellNotDeleted(const std::string& name, vt::Files::Problem problem) {
    Globals::error("AreaEditor::areaRemove", "Could not delete " + name);
    Globals::ShowInfo("\"" + name + "\" could not be deleted, or only in part. " + AreaWriter::Explain(problem, name));
}

void AreaEditor::Event_EnableMenuItems() {
    for (QAction* item : {FileNew(), FileSaveGame(), FileLoadGame(), FileClose()}) {
        if (item) item->setEnabled(true);
    }
}

bool AreaEditor::_FileClose_Action() {
    Close();
    return false;
}
