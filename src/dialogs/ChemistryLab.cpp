/*
 * Offers a chemistry student who makes one drug each day for a daily wage. The constructor builds
 * the window and then runs Event_Open, which draws the drug and the wage. The terms stay fixed for
 * as long as Get() hands back the same open window. Hiring writes the terms into the game's
 * chemLab array and shows the lab's check box and icon on the game window; refusing only closes
 * the offer.
 */
#include "dialogs/ChemistryLab.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/MediaLoaders.h"
#include "core/MessageBox.h"
#include "dialogs/OfferWindow.h"
#include "game/Dealing.h"
#include "core/DealingControls.h"
#include "platform/Text.h"

namespace {
// Bounds of the daily wage drawn for each new offer.
constexpr int kLowestWage = 400, kHighestWage = 1300;
}  // namespace

ChemistryLab* ChemistryLab::Get() {
    static QPointer<ChemistryLab> instance;
    return Offer::OpenOrMake(instance, [] { return new ChemistryLab(); });
}

ChemistryLab::ChemistryLab() : AppWindow(Kind::MovableModal, 400, 134) {
    SetTitle("Chemistry Lab");
    QWidget* area = content();

    Canvas1 = new GameCanvas(area);
    Canvas1->setGeometry(20, 14, 52, 100);
    Canvas1->SetBackdrop(Media::chemlab());
    StaticText1 = Offer::AddSentence(area, 84, 14, 296, 50);
    PushButton1 = Offer::AddButton(area, "Hire", 311, 94, 69);
    PushButton1->setDefault(true);
    PushButton2 = Offer::AddButton(area, "Don't Hire", 204, 94, 95);
    SetCancelButton(PushButton2);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    Event_Open();
    CenterOnScreen();
}

void ChemistryLab::Show() { Offer::ShowModally(this, showing_); }

// The day cycle pays the wage and brings the goods; hiring costs nothing today.
void ChemistryLab::PushButton1_Action() {
    Dealing* game = Maintenance::vt;
    if (game) {
        // chemLab holds, in this order, whether a student works, the drug's index in
        // Globals::currentDrugs, and the wage.
        game->chemLab[0] = 1;
        game->chemLab[1] = whichdrug;
        game->chemLab[2] = howmuch;
        game->chemCheck->setVisible(true);
        game->chemCheck->setChecked(true);
        game->chemCanvas->setVisible(true);
        game->chemCanvas->SetBackdrop(Media::chemlabicon());
        game->repaint();
    }
    Close();
}

void ChemistryLab::PushButton2_Action() { Close(); }

void ChemistryLab::Event_Open() {
    WindowAlpha::ApplySetting(this);
    whichdrug = Offer::DrawDrugOnSale();
    // A window closed here is already closing when Get() returns it, so Show() returns at once
    // without showing it.
    if (whichdrug < 0) {
        // Without a running market there is nothing he could make.
        Close();
        return;
    }
    howmuch = static_cast<int>(Globals::rng().InRange(kLowestWage, kHighestWage));
    drugname = Globals::currentDrugs[whichdrug]->GetName();
    StaticText1->setText(vt::Q("A chemistry student is volunteering his school's chemistry lab to produce " +
                               drugname + ". He wants you to pay him " + Offer::Money(howmuch) + " per day."));
}
