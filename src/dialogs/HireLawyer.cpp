/*
 * Offers a lawyer for a daily fee drawn when the window is made. Hiring stores the fee in the
 * game's lawyerRate, the value that Die::SetMessage and Die::PushButton1_Action test. While
 * lawyerRate is not 0, an arrest brings no sentence and restores health to its limit. Hiring also
 * shows the lawyer's check box and icon on the game window; refusing only closes the offer.
 */
#include "dialogs/HireLawyer.h"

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
constexpr int kLowestFee = 1000, kHighestFee = 3000;
// Point size of both buttons' captions, passed to Offer::AddButton.
constexpr int kButtonTextSize = 12;
}  // namespace

HireLawyer* HireLawyer::Get() {
    static QPointer<HireLawyer> instance;
    return Offer::OpenOrMake(instance, [] { return new HireLawyer(); });
}

HireLawyer::HireLawyer() : AppWindow(Kind::MovableModal, 400, 174) {
    SetTitle("Hire Lawyer");
    QWidget* area = content();

    Canvas1 = new GameCanvas(area);
    Canvas1->setGeometry(20, 14, 92, 140);
    Canvas1->SetBackdrop(Media::lawyer());
    StaticText1 = Offer::AddSentence(area, 124, 14, 256, 88);
    PushButton1 = Offer::AddButton(area, "Hire", 311, 134, 69, kButtonTextSize);
    PushButton1->setDefault(true);
    PushButton2 = Offer::AddButton(area, "Don't Hire", 216, 134, 83, kButtonTextSize);
    SetCancelButton(PushButton2);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    Event_Open();
    CenterOnScreen();
}

void HireLawyer::Show() { Offer::ShowModally(this, showing_); }

// The day cycle pays the fee; hiring costs nothing today.
void HireLawyer::PushButton1_Action() {
    Dealing* game = Maintenance::vt;
    if (game) {
        // Every drawn fee is at least 1000, so a hired lawyer never leaves lawyerRate at the 0
        // that means none.
        game->lawyerRate = rate;
        game->lawCheck->setVisible(true);
        game->lawCheck->setChecked(true);
        game->lawCanvas->setVisible(true);
        game->lawCanvas->SetBackdrop(Media::lawyericon());
        game->repaint();
    }
    Close();
}

void HireLawyer::PushButton2_Action() { Close(); }

void HireLawyer::Event_Open() {
    WindowAlpha::ApplySetting(this);
    // The fee is drawn once per window, so reopening an offer that is still open shows the same
    // fee.
    rate = static_cast<int>(Globals::rng().InRange(kLowestFee, kHighestFee));
    StaticText1->setText(vt::Q("A local lawyer is willing to defend you if you ever get arrested. Because of the "
                               "inherent risk in working for a drug dealer, his fee is " +
                               Offer::Money(rate) + " per day. Will you hire him?"));
}
