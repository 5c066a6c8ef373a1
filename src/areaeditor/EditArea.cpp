#include "areaeditor/EditArea.h"

#include <QFileIconProvider>
#include <QLabel>
#include <QPushButton>
#include <vector>

#include "areaeditor/AreaEditGlobals.h"
#include "areaeditor/AreaEditor.h"
#include "core/Area.h"
#include "core/Controls.h"
#include "core/DiskNotice.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Menu.h"
#include "core/DealingControls.h"
#include "platform/Files.h"
#include "platform/Responder.h"
#include "platform/Text.h"

namespace {

constexpr int kPlaces = 5;
constexpr int kPlaceTops[kPlaces] = {109, 139, 169, 199, 230};

const char* const kNameTaken =
    "There is already an area with the name you have selected. Please choose a different name.";
// A file, a link or a folder that is no area in the list.
const char* const kNameInTheWay =
    "Something in your Areas folder already has the name you have selected, though it is not one of your "
    "areas. Please choose a different name.";
const char* const kNameUnusable =
    "The name you have selected cannot be used for an area. Please choose a name that is not empty, does not "
    "begin with a period and holds neither \"/\" nor \"..\".";
const char* const kNotSaved = "The area could not be saved. ";

QLabel* addLabel(QWidget* parent, const char* text, int left, int top, int width, int height) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(left, top, width, height);
    return label;
}

SelectAllField* addField(QWidget* parent, int left, int top, int width) {
    auto* field = new SelectAllField(parent);
    field->setGeometry(left, top, width, 22);
    return field;
}

// The title bar shows whether the window's content has unsaved changes.
void SetWindowModified(QWidget* window, bool modified) { window->setWindowModified(modified); }

// The title bar stands for a document of the game: it names the application's folder and
// carries a file icon.
void SetWindowProxyCreatorAndType(QWidget* window) {
    window->setWindowFilePath(vt::Paths::ApplicationFolder());
    window->setWindowIcon(QFileIconProvider().icon(QAbstractFileIconProvider::File));
}

const char* const kNameTooLong =
    "The name you have selected is too long for the disk your areas are on. Please choose a shorter "
    "name.";

void reportNotSaved(const std::string& what, const std::string& why) {
    Globals::error("EditArea::SaveArea", what);
    Globals::ShowInfo(kNotSaved + why);
}

void reportNotSaved(const std::string& what, vt::Files::Problem problem, const std::string& name) {
    reportNotSaved(what, AreaWriter::Explain(problem, name));
}

// The edit is in the area's folder, and the next start reads it: only a power cut could still undo it.
void reportNotConfirmed(const std::string& name) {
    Globals::error("EditArea::SaveArea", "Could not make sure the changes of " + name + " are on the disk");
    Globals::ShowInfo(DiskNotice::NotConfirmed("\"" + name + "\" now holds your changes", "they are", "they",
                                               AreaWriter::Place(), "; please save the area again"));
}

bool unconfirmedOrNone(vt::Files::Problem problem) {
    return problem == vt::Files::Problem::None || problem == vt::Files::Problem::Unconfirmed;
}

// As the areas are read now, also one put in outside the game since they were read last.
bool holdsAnArea(const std::string& name) { return Globals::IsArea(AreaWriter::AreaFolder(name)); }

// Says why the chosen picture cannot go into the area's folder; empty when it can.
std::string pictureProblem(const std::string& pictureName) {
    if (pictureName == AreaWriter::kInfoFileName) {
        return "The picture cannot be used while its file is called \"" + pictureName +
               "\": the area's own file has that name. Please rename the picture and choose it again.";
    }
    // The game would take such a file for one of its own unfinished ones and remove it.
    if (vt::Folder::IsUnfinished(pictureName)) {
        return "The picture cannot be used while its file is called \"" + pictureName +
               "\": the game keeps names like it for files it has not finished writing. Please rename the "
               "picture and choose it again.";
    }
    if (!AreaWriter::FitsFileSystem(pictureName)) {
        return "The name of the picture \"" + pictureName +
               "\" is too long for the disk your areas are on. Please give the picture a shorter name "
               "and choose it again.";
    }
    return std::string();
}

// A field that still shows the area's text stands for that text as the file holds it, whose bytes a
// field cannot hold when they are not UTF-8; a field the player changed holds what he typed.
std::string typedOrKept(const TextField& field, const std::string& shown) {
    return field.text() == vt::Q(shown) ? shown : field.Text();
}

std::string notCopied(const std::string& pictureName) {
    return "The picture \"" + pictureName + "\" could not be copied into the area's folder, so the area was not saved. ";
}

}  // namespace

EditArea::EditArea() : vt::AppWindow(Kind::MovableModal, 421, 313) {
    SetTitle("New Location");
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
    // Modality has to be set before the window first shows to take effect.
    setWindowModality(Qt::ApplicationModal);
    CreateControls();
    CenterOnScreen();
    Event_Open();
    show();
}

void EditArea::CreateControls() {
    QWidget* c = content();
    Canvas1 = new GameCanvas(c);
    Canvas1->setGeometry(20, 109, 160, 120);

    StaticText1 = addLabel(c, "Locations:", 192, 79, 100, 20);
    for (int i = 0; i < kPlaces; ++i) locationboxes[i] = addField(c, 192, kPlaceTops[i], 209);

    StaticText2 = addLabel(c, "Image:", 20, 79, 100, 20);
    PushButton1 = new QPushButton("Browse...", c);
    PushButton1->setGeometry(90, 241, 90, 20);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    StaticText3 = addLabel(c, "Area Name:", 20, 15, 70, 20);
    EditField6 = addField(c, 95, 14, 306);
    StaticText4 = addLabel(c, "Loan Shark:", 20, 48, 70, 18);
    sharkNameBox = addField(c, 95, 46, 306);

    PushButton2 = new QPushButton("Save", c);
    PushButton2->setGeometry(332, 273, 69, 20);
    PushButton2->setDefault(true);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    PushButton3 = new QPushButton("Cancel", c);
    PushButton3->setGeometry(251, 273, 69, 20);
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
    walkAsTheControlsStand();
}

// A player types the name, the loan shark and the places one after another with Tab between them:
// the fields come first, top to bottom, then the buttons, each where it stands, so that no typed
// place lands in a button.
void EditArea::walkAsTheControlsStand() {
    std::vector<QWidget*> order = {EditField6, sharkNameBox};
    order.insert(order.end(), locationboxes.begin(), locationboxes.end());
    order.insert(order.end(), {PushButton1, PushButton3, PushButton2});
    for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void EditArea::Event_Open() {
    SetWindowModified(this, false);
    SetWindowProxyCreatorAndType(this);
    pictureSet = false;
    if (AreaEditGlobals::openingdocument && AreaEditGlobals::editDef) showArea(*AreaEditGlobals::editDef);
    // The player types into the topmost field he can change, not into the Save button.
    (EditField6->isEnabled() ? EditField6 : sharkNameBox)->setFocus();
}

void EditArea::showArea(const Area& area) {
    // The name is the area's folder: it stays as it is while the area is edited.
    EditField6->SetText(area.GetName());
    EditField6->setEnabled(false);
    StaticText3->setEnabled(false);
    sharkNameBox->SetText(area.GetShark());
    Canvas1->SetBackdrop(area.GetPicture());
    for (int i = 0; i < kPlaces; ++i) locationboxes[i]->SetText(area.GetCity(i));
}

void EditArea::PushButton1_Action() {
    QString file = vt::responder().ChooseOpenFile("Choose a Picture", vt::FileTypes::NameFilter("special/any"),
                                                  vt::Paths::Pictures());
    if (file.isEmpty()) return;
    pictureSet = true;
    picpointer = file;
    mypicture = vt::LoadPicture(file);
    Canvas1->SetBackdrop(mypicture);
}

void EditArea::PushButton2_Action() {
    if (!SaveArea()) return;
    // The newest list is the one a save refreshes.
    AreaEditor::ReadAreasAfterChange(Maintenance::ae);
    Close();
}

void EditArea::PushButton3_Action() { Close(); }

void EditArea::Event_EnableMenuItems() {
    for (QAction* item : {FileNew(), FileSaveGame(), FileLoadGame()}) {
        if (item) item->setEnabled(true);
    }
}

AreaWriter::AreaInfo EditArea::enteredInfo(const Area* edited) const {
    AreaWriter::AreaInfo info;
    for (int i = 0; i < kPlaces; ++i) {
        info.places[i] = edited ? typedOrKept(*locationboxes[i], edited->GetCity(i)) : locationboxes[i]->Text();
    }
    if (pictureSet) info.picture = AreaWriter::PictureName(picpointer);
    info.shark = edited ? typedOrKept(*sharkNameBox, edited->GetShark()) : sharkNameBox->Text();
    return info;
}

bool EditArea::SaveArea() {
    const bool editing = AreaEditGlobals::openingdocument && AreaEditGlobals::editDef;
    // An edited area keeps its folder's name byte for byte; the field only shows it.
    const std::string name = editing ? AreaEditGlobals::editDef->GetName() : EditField6->Text();
    // The name becomes a folder inside "Areas" and must not lead anywhere else.
    if (!(editing ? AreaWriter::IsFolderName(name) : AreaWriter::IsNewAreaName(name))) {
        Globals::ShowInfo(kNameUnusable);
        return false;
    }
    AreaEditGlobals::workingFile = AreaWriter::AreaFolder(name);
    if (!editing) return saveNewArea(name, enteredInfo(nullptr));
    return saveEditedArea(name, enteredInfo(AreaEditGlobals::editDef.get()));
}

bool EditArea::saveNewArea(const std::string& name, AreaWriter::AreaInfo info) {
    if (!AreaWriter::FitsFileSystem(name)) {
        Globals::ShowInfo(kNameTooLong);
        return false;
    }
    // A folder without its "Area Info" would only bring the loader's complaint at every start: the
    // area takes its name with all of its files, or not at all. A file whose name the disk did not
    // confirm could still be missing once the folder has its name, so it fails the folder too.
    bool told = false;
    const vt::Files::Problem problem = AreaWriter::BuildArea(name, [&](const vt::Folder& area) {
        vt::Files::Problem written = copyChosenPicture(area, name);
        if (written == vt::Files::Problem::None) written = writeInfo(area, name, info);
        told = !unconfirmedOrNone(written);
        return written;
    });
    if (problem == vt::Files::Problem::None || told) return problem == vt::Files::Problem::None;
    if (problem == vt::Files::Problem::Taken) Globals::ShowInfo(holdsAnArea(name) ? kNameTaken : kNameInTheWay);
    else reportNotSaved("The folder of " + name + " could not be made", problem, name);
    return false;
}

bool EditArea::saveEditedArea(const std::string& name, AreaWriter::AreaInfo info) {
    const vt::Folder area = AreaWriter::OpenArea(name);
    if (!area.IsOpen()) {
        reportNotSaved("The folder of " + name + " could not be opened", area.Failure(), name);
        return false;
    }
    // Without the old file there is no picture name to keep.
    std::optional<std::string> oldPicture = AreaWriter::StoredPictureName(AreaWriter::AreaFolder(name));
    if (!oldPicture) {
        reportNotSaved("\"Area Info\" could not be read in " + name,
                       "The file \"Area Info\" of \"" + name + "\" can no longer be read.");
        return false;
    }
    // Two files cannot change in one step, so the write of "Area Info" alone makes the edit: a
    // failure or a kill before it leaves the area as it was, one after it leaves the area as saved,
    // and nothing has to be put back when the areas are read. For that the new picture never takes
    // the place of another file (the old picture stays whole as long as the old "Area Info" may name
    // it; one of the same name but other bytes goes under a free name), and it stays provisional
    // until "Area Info" names it: a failed edit takes it away again. An edit killed in between
    // leaves the whole picture beside the area as it was, which the same picture chosen again reuses.
    AreaWriter::StoredPicture picture =
        pictureSet ? storeChosenPicture(area, name) : AreaWriter::StoredPicture{*oldPicture, vt::Files::Problem::None, {}};
    if (!unconfirmedOrNone(picture.problem)) return false;
    info.picture = picture.name;
    // The folder's sync after "Area Info" confirms the picture's name as well.
    const vt::Files::Problem written = writeInfo(area, name, info);
    if (!unconfirmedOrNone(written)) {
        picture.copy.Withdraw();
        return false;
    }
    picture.copy.Keep();
    if (written == vt::Files::Problem::Unconfirmed) reportNotConfirmed(name);
    // Only once the disk has confirmed it: a power cut could still bring back the old "Area Info".
    else if (picture.name != *oldPicture) AreaWriter::RetirePicture(area, *oldPicture, AreaWriter::PictureName(picpointer));
    return true;
}

vt::Files::Problem EditArea::writeInfo(const vt::Folder& area, const std::string& name,
                                      const AreaWriter::AreaInfo& info) {
    const vt::Files::Problem problem = AreaWriter::WriteInfo(area, info);
    if (!unconfirmedOrNone(problem)) reportNotSaved("\"Area Info\" could not be written in " + name, problem, name);
    return problem;
}

std::optional<QByteArray> EditArea::chosenPicture() const {
    const std::string name = AreaWriter::PictureName(picpointer);
    const std::string problem = pictureProblem(name);
    if (!problem.empty()) {
        Globals::ShowInfo(problem);
        return std::nullopt;
    }
    std::optional<QByteArray> bytes = vt::Files::Read(picpointer, vt::Files::kPictureLimit);
    if (!bytes) {
        Globals::error("EditArea::SaveArea", "Could not read " + vt::S(picpointer));
        Globals::ShowInfo(notCopied(name) + "The picture cannot be read, or it is not a file.");
    }
    return bytes;
}

void EditArea::tellNotCopied(vt::Files::Problem problem, const std::string& areaName) const {
    Globals::error("EditArea::SaveArea", "Could not copy " + vt::S(picpointer) + " into " + areaName);
    Globals::ShowInfo(notCopied(AreaWriter::PictureName(picpointer)) + AreaWriter::Explain(problem, areaName));
}

vt::Files::Problem EditArea::copyChosenPicture(const vt::Folder& area, const std::string& areaName) {
    if (!pictureSet) return vt::Files::Problem::None;
    const std::optional<QByteArray> bytes = chosenPicture();
    if (!bytes) return vt::Files::Problem::Other;
    const vt::Files::Problem written = area.Write(AreaWriter::PictureName(picpointer), *bytes);
    if (!unconfirmedOrNone(written)) tellNotCopied(written, areaName);
    return written;
}

AreaWriter::StoredPicture EditArea::storeChosenPicture(const vt::Folder& area, const std::string& areaName) {
    const std::optional<QByteArray> bytes = chosenPicture();
    if (!bytes) return {std::string(), vt::Files::Problem::Other, {}};
    AreaWriter::StoredPicture stored = AreaWriter::StorePicture(area, AreaWriter::PictureName(picpointer), *bytes);
    if (!unconfirmedOrNone(stored.problem)) tellNotCopied(stored.problem, areaName);
    return stored;
}
