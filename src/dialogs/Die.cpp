#include "dialogs/Die.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/MediaLoaders.h"
#include "game/Dealing.h"
#include "core/DealingControls.h"
#include "platform/Responder.h"
#include "platform/Text.h"

namespace {

constexpr int kHealthAfterArrest = 10;
constexpr int kStartingHealthMax = 100;
constexpr int kStartingCoatMax = 100;
constexpr int kVestSentence = 2;

const char* const kLawyerText =
    "You were arrested, but your lawyer managed to get you off on a technicality. For all the trouble they "
    "caused you, the local police department offered you free hospital treatment.";

std::string sentenceText(int drawnDays, bool vest) {
    const std::string days = vt::Str(drawnDays) + (drawnDays == 1 ? " day" : " days");
    if (!vest) return "You were sentenced to " + days + " in jail.";
    return "You were sentenced to " + days +
           " in jail plus an additional 2 days for being in possession of stolen police equipment.";
}

std::string arrestText() { return "The police arrested you and took your drugs as \"evidence.\" "; }

// The handgun canvas is narrower than the icon, so it gets the icon squeezed to its size.
vt::Picture squeezedToHandgunCanvas(const vt::Picture& icon) {
    if (!icon) return nullptr;
    auto small = std::make_shared<QImage>(70, 50, QImage::Format_ARGB32);
    small->fill(Qt::white);
    QPainter painter(small.get());
    painter.drawImage(QRect(0, 0, 70, 50), *icon, QRect(0, 0, 80, 50));
    return small;
}

void showNoWeapons(Dealing& game) {
    const vt::Picture icon = Globals::LoadInPicture("NoWeaponIcon.jpg");
    game.pistolIcon->SetBackdrop(squeezedToHandgunCanvas(icon));
    game.rifleIcon->SetBackdrop(icon);
    game.CurrentPistol->setText("None");
    game.CurrentRifle->setText("None");
}

// The sentence's days but the last; that one is the day Dealing::go takes.
void serveSentence(Dealing& game, int sentence) {
    if (sentence <= 1) return;
    game.days = std::max(game.days - sentence + 1, 1);
}

void applyArrest(Dealing& game, int sentence) {
    game.health = kHealthAfterArrest;
    game.healthmax = kStartingHealthMax;
    game.updt(4);
    game.coat = 0;
    game.coatmax = kStartingCoatMax;
    game.updt(5);
    for (const auto& drug : Globals::currentDrugs) {
        if (drug) drug->SetQuantity(0);
    }
    game.rifle = 0;
    game.pistol = 0;
    game.bodyarmor = false;
    serveSentence(game, sentence);
    showNoWeapons(game);
}

}  // namespace

Die::Die() : vt::AppWindow(Kind::MovableModal, 509, 161) {
    SetTitle("Ouch...");
    // Only the button ends an arrest: a close request from the window system presses it too.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    QWidget* area = content();

    Canvas1 = new GameCanvas(area);
    Canvas1->setGeometry(20, 14, 175, 127);
    Canvas1->SetBackdrop(Media::arrest());

    StaticText1 = new QLabel(area);
    StaticText1->setGeometry(207, 14, 282, 95);
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    PushButton1 = new QPushButton("Damn", area);
    PushButton1->setGeometry(420, 121, 69, 20);
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    // The button is the only answer to an arrest, as it is to a close request.
    SetCancelButton(PushButton1);

    PushButton1->setFocus();
    CenterOnScreen();
}

void Die::SetMessage(const std::string& s) {
    Dealing* game = Maintenance::vt;
    if (game && game->lawyerRate != 0) {
        StaticText1->setText(kLawyerText);
        PushButton1->setText("Sweet");
    } else {
        sent = static_cast<int>(Globals::rng().InRange(1, 3));
        const bool vest = game && game->bodyarmor;
        const std::string sentence = sentenceText(sent, vest);
        if (vest) sent += kVestSentence;
        const std::string text = s.empty() ? arrestText() + sentence : s + " " + arrestText() + sentence;
        StaticText1->setText(vt::Q(text));
    }
    // The game takes no input until the arrest is answered; the code that opened it does not wait.
    vt::responder().ShowWithoutWaiting(this);
}

void Die::Event_CloseRequestWithoutCloseBox() { PushButton1->click(); }

void Die::PushButton1_Action() {
    if (answered_) return;
    answered_ = true;
    QPointer<Die> self(this);
    if (Dealing* game = Maintenance::vt) {
        if (game->lawyerRate == 0) {
            applyArrest(*game, sent);
            // The next day may open more windows, or end the game and close this one.
            game->go();
        } else {
            game->health = game->healthmax;
            game->updt(4);
        }
    }
    if (self) self->Close();
}
