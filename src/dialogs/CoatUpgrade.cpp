/*
 * Offers a bigger coat at a price drawn when the window is made. Event_Open runs from the
 * constructor; it draws the price and disables Buy when the cash falls short. Buy takes the price
 * from the cash, adds 25 to the coat's limit, updates the game window and logs the payment. Either
 * button closes the offer.
 */
#include "dialogs/CoatUpgrade.h"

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
constexpr int kLowestPrice = 600, kHighestPrice = 1200;
// Added to coatmax only; what the coat already holds stays as it is.
constexpr int kExtraRoom = 25;
}  // namespace

CoatUpgrade* CoatUpgrade::Get() {
    static QPointer<CoatUpgrade> instance;
    return Offer::OpenOrMake(instance, [] { return new CoatUpgrade(); });
}

CoatUpgrade::CoatUpgrade() : AppWindow(Kind::MovableModal, 377, 114) {
    SetTitle("Coat Upgrade");
    // The offer is answered with its buttons only.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    QWidget* area = content();

    Canvas1 = new GameCanvas(area);
    Canvas1->setGeometry(20, 14, 66, 80);
    Canvas1->SetBackdrop(Media::coat());
    StaticText1 = Offer::AddSentence(area, 98, 14, 259, 48);
    PushButton1 = Offer::AddButton(area, "Don't Buy", 194, 74, 82);
    PushButton2 = Offer::AddButton(area, "Buy", 288, 74, 69);
    PushButton2->setDefault(true);
    SetCancelButton(PushButton1);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    Event_Open();
    CenterOnScreen();
}

void CoatUpgrade::Show() { Offer::ShowModally(this, showing_); }

void CoatUpgrade::PushButton1_Action() { Close(); }

void CoatUpgrade::PushButton2_Action() {
    Dealing* game = Maintenance::vt;
    if (game) {
        Globals::cash -= coatcost;
        game->coatmax += kExtraRoom;
        game->updt(1);
        game->updt(5);
        // Statistic 2 counts payments other than drugs; the payment is 1 coat at coatcost.
        Offer::RecordPayment("Buy", "Coat", 1, coatcost, 2);
    }
    Close();
}

void CoatUpgrade::Event_Open() {
    WindowAlpha::ApplySetting(this);
    coatcost = static_cast<int>(Globals::rng().InRange(kLowestPrice, kHighestPrice));
    StaticText1->setText(vt::Q("Would you like to purchase a bigger coat for only " + Offer::Money(coatcost) + "?"));
    if (Globals::cash < coatcost) {
        // Example: cash 700 against a price of 900 greys out Buy and makes Don't Buy the default,
        // so Return refuses.
        Offer::Disable(PushButton2, PushButton1);
    } else {
        PushButton2->setEnabled(true);
    }
}
