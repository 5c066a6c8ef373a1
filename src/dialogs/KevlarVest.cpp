/*
 * Offers a kevlar vest at a price drawn when the window is made, with Buy disabled when the cash
 * falls short. Buying takes the price from the cash, sets bodyarmor, raises healthmax to 150 and
 * logs the payment. The vest also weighs on an arrest: Die adds 2 jail days while bodyarmor is
 * set. The arrest then takes the vest away and sets the health limit back to 100.
 */
#include "dialogs/KevlarVest.h"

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
constexpr int kLowestPrice = 2000, kHighestPrice = 5000;
constexpr int kArmouredHealth = 150;
constexpr int kButtonTextSize = 12;
}  // namespace

KevlarVest* KevlarVest::Get() {
    static QPointer<KevlarVest> instance;
    return Offer::OpenOrMake(instance, [] { return new KevlarVest(); });
}

KevlarVest::KevlarVest() : AppWindow(Kind::MovableModal, 419, 169) {
    SetTitle("Kevlar Vest");
    QWidget* area = content();

    Canvas1 = new GameCanvas(area);
    Canvas1->setGeometry(20, 14, 180, 135);
    Canvas1->SetBackdrop(Media::bodyarmor());
    StaticText1 = Offer::AddSentence(area, 212, 14, 187, 82);
    PushButton1 = Offer::AddButton(area, "Buy", 315, 129, 84, kButtonTextSize);
    PushButton1->setDefault(true);
    PushButton2 = Offer::AddButton(area, "No, Thanks", 212, 129, 91, kButtonTextSize);
    SetCancelButton(PushButton2);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    Event_Open();
    CenterOnScreen();
}

void KevlarVest::Show() { Offer::ShowModally(this, showing_); }

void KevlarVest::PushButton1_Action() {
    Dealing* game = Maintenance::vt;
    if (game) {
        Globals::cash -= vestPrice;
        game->bodyarmor = true;
        // The vest raises the limit only; the wounds stay as they are.
        game->healthmax = kArmouredHealth;
        // The same updt indexes follow changes to cash (1) and health (4) in Police and Die.
        game->updt(1);
        game->updt(4);
        Offer::RecordPayment("Buy", "Kevlar Vest", 1, vestPrice, 2);
    }
    Close();
}

void KevlarVest::PushButton2_Action() { Close(); }

void KevlarVest::Event_Open() {
    WindowAlpha::ApplySetting(this);
    vestPrice = static_cast<int>(Globals::rng().InRange(kLowestPrice, kHighestPrice));
    StaticText1->setText(vt::Q("As you pass by an alley, a dark figure offers you some stolen police equipment. "
                               "Kevlar vests are " +
                               Offer::Money(vestPrice) + ". Would you like to buy one?"));
    // Each window is new and Qt buttons start enabled, so an affordable price needs no enabling
    // here.
    if (Globals::cash < vestPrice) Offer::Disable(PushButton1, PushButton2);
}
