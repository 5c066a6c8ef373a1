// The gun shop tab: choosing a category, stepping through its weapons and buying one.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Preferences.h"
#include "charts/TransactionRecord.h"
#include "game/Dealing.h"
#include "core/DealingControls.h"
#include "lifecycle/NewGame.h"
#include "game/Weapons.h"
#include "platform/Text.h"
#include "support/GameFixture.h"
#include "support/TestEnv.h"

namespace {

// One expected row per shop weapon. level is the weapon's 1-based position within its category and
// sets how many down-arrow clicks showWeapon makes. The text fields are the exact label strings
// the tab must show.
struct Weapon {
    bool handgun;
    int level;
    const char* name;
    int price;
    const char* damage;
    const char* accuracy;
    const char* priceText;
    const char* picture;
    const char* icon;
};

// clang-format off
const Weapon kWeapons[] = {
    {true,  1, "Walther P99",          1140, "Damage: 7",  "Accuracy: 75", "Price: $1,140", "pistol1.jpg", "PistolIcon1.jpg"},
    {true,  2, "Colt Python Elite",    2120, "Damage: 10", "Accuracy: 65", "Price: $2,120", "pistol2.jpg", "PistolIcon2.jpg"},
    {true,  3, "Colt Series 80",       2960, "Damage: 11", "Accuracy: 95", "Price: $2,960", "pistol3.jpg", "PistolIcon3.jpg"},
    {false, 1, "Steyr Scout",          2460, "Damage: 14", "Accuracy: 75", "Price: $2,460", "rifle1.jpg",  "RifleIcon1.jpg"},
    {false, 2, "Mossberg 500 Cruiser", 3770, "Damage: 18", "Accuracy: 65", "Price: $3,770", "rifle2.jpg",  "RifleIcon2.jpg"},
    {false, 3, "H&K MP-5 SD3",         5640, "Damage: 24", "Accuracy: 75", "Price: $5,640", "rifle3.jpg",  "RifleIcon3.jpg"},
};
// clang-format on

bool samePicture(const vt::Picture& shown, const std::string& file) {
    // Compares decoded picture contents, not file names. It returns false if either picture failed
    // to load, so two missing pictures never count as a match.
    const vt::Picture expected = Globals::LoadInPicture(file);
    return shown && expected && *shown == *expected;
}

class GunShop : public GameTest {
protected:
    // The fixture starts a game with a fixed seed of 7 over two areas. It then clears stats,
    // transactions and the responder's shown list after StartTestGame, so anything recorded while
    // starting does not count toward what each test checks.
    void SetUp() override {
        GameTest::SetUp();
        Globals::umbrellas = MakeTestAreas({"Harbor", "Old Quarter"});
        TestGame start;
        start.seed = 7;
        game_ = StartTestGame(start);
        Globals::stats = {};
        Globals::transactions.clear();
        responder_->shown.clear();
    }

    // Opens the weapon's category and steps down to it, as the player would.
    void showWeapon(const Weapon& w) {
        (w.handgun ? game_->pistolButton : game_->rifleButton)->click();
        // Choosing a category selects its first weapon, so level 1 needs no click and level 3
        // needs two down clicks.
        for (int i = 1; i < w.level; ++i) game_->gunarrows->downButton()->click();
        // A failing ASSERT here returns only from this helper. The calling test keeps running and
        // reports its own expectations too.
        ASSERT_EQ(game_->gunlist->currentText().toStdString(), w.name);
    }

    // Collects every item text in gunlist, in list order, so tests can compare the whole category
    // at once.
    QStringList listedWeapons() const {
        QStringList names;
        for (int i = 0; i < game_->gunlist->count(); ++i) names << game_->gunlist->itemText(i);
        return names;
    }

    // QPointer becomes null if the Dealing window is destroyed, instead of dangling.
    QPointer<Dealing> game_;
};

TEST_F(GunShop, EveryWeaponShowsItsValuesAndIsBoughtForExactlyItsPrice) {
    for (const Weapon& w : kWeapons) {
        SCOPED_TRACE(w.name);
        // Cash is set to exactly the price, so the purchase is tested at the boundary where the
        // money just covers it.
        Globals::cash = w.price;
        // Starting stats[2] at 100 shows that a purchase adds to the running spent total rather
        // than overwriting it.
        Globals::stats[2] = 100;
        Globals::transactions.clear();
        showWeapon(w);

        EXPECT_EQ(game_->dmgtext->text(), w.damage);
        EXPECT_EQ(game_->acrctext->text(), w.accuracy);
        EXPECT_EQ(game_->pricetext->text(), w.priceText);
        EXPECT_TRUE(samePicture(game_->preview->Backdrop(), w.picture));
        ASSERT_TRUE(game_->weaponBuy->isEnabled()) << "cash equal to the price covers it";

        game_->weaponBuy->click();

        EXPECT_EQ(Globals::cash, 0.0);
        EXPECT_EQ(game_->cashbox->text(), "Cash: $0");
        EXPECT_EQ(Globals::stats[2], 100 + w.price);
        ASSERT_EQ(Globals::transactions.size(), 1u);
        // The record serialises as action, name, count and price, for example "Buy;Walther
        // P99;1;1140".
        EXPECT_EQ(Globals::transactions.back().ToString(), std::string("Buy;") + w.name + ";1;" + std::to_string(w.price));
        EXPECT_EQ(w.handgun ? game_->pistol : game_->rifle, w.level);
        EXPECT_EQ((w.handgun ? game_->CurrentPistol : game_->CurrentRifle)->text(), w.name);
        EXPECT_TRUE(samePicture((w.handgun ? game_->pistolIcon : game_->rifleIcon)->Backdrop(), w.icon));
        EXPECT_FALSE(game_->weaponBuy->isEnabled()) << "until another weapon is selected";
    }
    // Any picture that failed to load would surface as an alert, so an empty list covers all six
    // weapons and icons.
    EXPECT_TRUE(responder_->AlertTexts().isEmpty()) << "every picture is in the bundle";
}

TEST_F(GunShop, OneShortOfThePriceLeavesBuyDisabledAndBuysNothing) {
    // 2959 is one dollar below the Colt Series 80's price of 2960.
    Globals::cash = 2959;
    showWeapon(kWeapons[2]);
    EXPECT_FALSE(game_->weaponBuy->isEnabled());

    // The handler is called directly because clicking a disabled button does nothing. This checks
    // that the handler itself refuses when cash falls short.
    game_->weaponBuy_Action();

    EXPECT_EQ(Globals::cash, 2959.0);
    EXPECT_EQ(game_->pistol, 0);
    EXPECT_EQ(game_->CurrentPistol->text(), "None");
    EXPECT_TRUE(Globals::transactions.empty());
    EXPECT_EQ(Globals::stats[2], 0);
}

TEST_F(GunShop, CashBankedAfterSelectingRefusesThePurchaseWithoutAWord) {
    // 6000 covers the 5640 rifle, so Buy is enabled at selection time. Depositing everything then
    // leaves no cash, and the handler must check cash again when it runs.
    Globals::cash = 6000;
    showWeapon(kWeapons[5]);
    ASSERT_TRUE(game_->weaponBuy->isEnabled());
    game_->allcheck->click();
    game_->DepositButton->click();
    ASSERT_EQ(Globals::cash, 0.0);

    game_->weaponBuy_Action();

    EXPECT_EQ(game_->rifle, 0);
    EXPECT_EQ(Globals::bank, 6000.0);
    EXPECT_TRUE(Globals::transactions.empty());
    EXPECT_FALSE(game_->weaponBuy->isEnabled());
    // No alert or message reaches the responder for the refused purchase.
    EXPECT_TRUE(responder_->shown.empty());
}

TEST_F(GunShop, OpenTransactionRecordCountsTheWeaponInItsTotalAtOnce) {
    Globals::cash = 5000;
    // The 300 preset in stats[1] plus the 2460 Steyr Scout gives the expected total of $2,760.
    // That label is updated while the record window stays open.
    Globals::stats[1] = 300;
    game_->TransactionsBevel->click();
    ASSERT_TRUE(Maintenance::transopen && Maintenance::tr);

    showWeapon(kWeapons[3]);
    game_->weaponBuy->click();

    EXPECT_EQ(Maintenance::tr->totalspent->text(), "Total spent: $2,760");
}

TEST_F(GunShop, AWeakerGunReplacesTheOwnedOneWithoutRefund) {
    Globals::cash = 10000;
    showWeapon(kWeapons[2]);
    game_->weaponBuy->click();
    showWeapon(kWeapons[0]);
    ASSERT_TRUE(game_->weaponBuy->isEnabled());
    game_->weaponBuy->click();

    EXPECT_EQ(game_->pistol, 1);
    EXPECT_EQ(game_->CurrentPistol->text(), "Walther P99");
    EXPECT_TRUE(samePicture(game_->pistolIcon->Backdrop(), "PistolIcon1.jpg"));
    // Both prices are paid with no refund: 10000 − 2960 − 1140 leaves 5900, and stats[2] holds
    // 4100.
    EXPECT_EQ(Globals::cash, 10000.0 - 2960 - 1140);
    EXPECT_EQ(Globals::stats[2], 2960 + 1140);
    EXPECT_EQ(game_->rifle, 0);
    EXPECT_EQ(game_->CurrentRifle->text(), "None") << "the other class is untouched";
}

TEST_F(GunShop, ArrowsWrapAroundTheCategoryBothWays) {
    Globals::cash = 0;
    game_->rifleButton->click();
    QStringList down, up;
    // The category has three rifles, so four steps down come back to the first.
    for (int i = 0; i < 4; ++i) {
        down << game_->gunlist->currentText();
        game_->gunarrows->downButton()->click();
    }
    // Clicking the category again resets the selection to its first weapon before the upward walk.
    // Going up from the first weapon wraps to the last.
    game_->rifleButton->click();
    for (int i = 0; i < 4; ++i) {
        up << game_->gunlist->currentText();
        game_->gunarrows->upButton()->click();
    }
    EXPECT_EQ(down, QStringList({"Steyr Scout", "Mossberg 500 Cruiser", "H&K MP-5 SD3", "Steyr Scout"}));
    EXPECT_EQ(up, QStringList({"Steyr Scout", "H&K MP-5 SD3", "Mossberg 500 Cruiser", "Steyr Scout"}));
    // The up loop clicks after each read, so it ends one step past Steyr Scout on the H&K MP-5
    // SD3, whose damage is 24.
    EXPECT_EQ(game_->dmgtext->text(), "Damage: 24") << "each step shows its weapon";
}

TEST_F(GunShop, CategoryButtonsSwapTheListAndReleaseEachOther) {
    // Cash large enough that Buy is enabled for any selected weapon.
    Globals::cash = 100000;
    game_->rifleButton->click();
    EXPECT_FALSE(game_->pistolActive);
    EXPECT_TRUE(game_->rifleButton->isChecked());
    EXPECT_TRUE(game_->gunarrows->isEnabled());
    EXPECT_EQ(listedWeapons(), QStringList({"Steyr Scout", "Mossberg 500 Cruiser", "H&K MP-5 SD3"}));

    // Moving to the second rifle first shows that switching categories resets the index to 0
    // rather than keeping the old position.
    game_->gunarrows->downButton()->click();
    game_->pistolButton->click();

    EXPECT_TRUE(game_->pistolActive);
    EXPECT_TRUE(game_->pistolButton->isChecked());
    EXPECT_FALSE(game_->rifleButton->isChecked());
    EXPECT_EQ(listedWeapons(), QStringList({"Walther P99", "Colt Python Elite", "Colt Series 80"}));
    EXPECT_EQ(game_->gunlist->currentIndex(), 0);
    EXPECT_EQ(game_->dmgtext->text(), "Damage: 7");
    EXPECT_EQ(game_->pricetext->text(), "Price: $1,140");
    EXPECT_TRUE(samePicture(game_->preview->Backdrop(), "pistol1.jpg"));

    game_->weaponBuy->click();
    ASSERT_FALSE(game_->weaponBuy->isEnabled());
    // Buying disabled the button. Choosing the same category again reselects the first weapon and
    // enables it again.
    game_->pistolButton->click();
    EXPECT_TRUE(game_->weaponBuy->isEnabled()) << "choosing the category again selects its first weapon anew";
}

TEST_F(GunShop, NothingHappensBeforeACategoryIsChosen) {
    Globals::cash = 100000;
    // Each handler is called directly with no category chosen. The list keeps its single
    // placeholder item, and the labels keep their bare prefixes.
    game_->gunlist_Change();
    game_->gunarrows_Down();
    game_->weaponBuy_Action();

    EXPECT_EQ(game_->gunlist->count(), 1);
    EXPECT_EQ(game_->dmgtext->text(), "Damage:");
    EXPECT_EQ(game_->pricetext->text(), "Price:");
    EXPECT_FALSE(game_->weaponBuy->isEnabled());
    EXPECT_TRUE(Globals::transactions.empty());
    EXPECT_EQ(game_->pistol + game_->rifle, 0);
}

TEST_F(GunShop, RifleLabelOfANewWindowNamesTheOwnedRifle) {
    game_->rifle = 2;
    // CurrentRifle_Open names the rifle that the rifle level points to, and level 0 shows "None".
    game_->CurrentRifle_Open();
    EXPECT_EQ(game_->CurrentRifle->text(), "Mossberg 500 Cruiser");
    game_->rifle = 0;
    game_->CurrentRifle_Open();
    EXPECT_EQ(game_->CurrentRifle->text(), "None");
}

TEST(WeaponTables, LevelsOutsideTheTableHaveNoWeapon) {
    // Levels 0, 4 and -1 lie outside the tables' range of 1 to 3. For both classes they give an
    // empty name and zero for price, damage and accuracy.
    for (int level : {0, 4, -1}) {
        for (Weapons::Class kind : {Weapons::Class::Handgun, Weapons::Class::Rifle}) {
            EXPECT_EQ(Weapons::Name(kind, level), "");
            EXPECT_EQ(Weapons::Price(kind, level), 0);
            EXPECT_EQ(Weapons::Damage(kind, level), 0);
            EXPECT_EQ(Weapons::Accuracy(kind, level), 0);
        }
    }
    // Spot checks confirm that in-range levels still read from the table.
    EXPECT_EQ(Weapons::Name(Weapons::Class::Rifle, 3), "H&K MP-5 SD3");
    EXPECT_EQ(Weapons::Accuracy(Weapons::Class::Handgun, 3), 95);
}

}  // namespace
