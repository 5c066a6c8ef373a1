/*
 * Tests for the drug market list of a Dealing game and the buttons that trade from it. The Market
 * fixture builds a bare game without newGame: it points the game's paths at a temporary bundle
 * holding three one-colour trend pictures and fills Globals::currentDrugs with sixteen drugs, four
 * of them invalid. Most tests then call showDay, which runs setarrows before updatedruglist, and
 * read the list's cells, pictures, selection and buttons. Cash, transactions and stats live in
 * Globals, so the fixture resets them. MarketOfANewGame instead starts a real game through newGame
 * and buys through the Buy dialog.
 */
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QHeaderView>
#include <QTest>

#include "core/Area.h"
#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Preferences.h"
#include "game/Dealing.h"
#include "game/DealingTestAccess.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "support/TestEnv.h"

namespace {

// A drug's position here is its index in Globals::currentDrugs and in the game's drug array, since
// SetUp fills both from this list.
const std::vector<std::string> kNames = {"Acid",   "Cocaine", "Ludes", "PCP",          "Heroin", "Weed",
                                         "Shrooms", "Speed",  "Ecstasy", "Crystal Meth", "RU-486", "Morphine",
                                         "Hash",   "Opium",   "Crack", "Peyote"};
// Off this game's market.
const std::vector<int> kInvalid = {2, 5, 9, 13};

// The trend pictures, told apart by colour.
const QRgb kUpColour = qRgb(200, 0, 0);
const QRgb kDownColour = qRgb(0, 200, 0);
const QRgb kCrossColour = qRgb(0, 0, 200);

class Market : public GameTest {
protected:
    // Prices run 1000 + 100 × index, so Acid is 1000, Heroin (4) is 1400 and Opium (14) is 2400.
    // Each drug's old price is set to today's, so no drug has moved since yesterday unless a test
    // changes it.
    void SetUp() override {
        GameTest::SetUp();
        makeBundle();
        Preferences::Reset();
        Globals::cash = 100000;
        Globals::bank = 0;
        Globals::loan = 0;
        Globals::stats = {};
        Globals::transactions.clear();
        Globals::drugsdealt = "";
        game_ = new Dealing();
        Maintenance::vt = game_;
        game_->coat = 0;
        game_->coatmax = 100;
        DealingTestAccess::drugArray(*game_) = kNames;
        Globals::currentDrugs.clear();
        for (size_t i = 0; i < kNames.size(); ++i) {
            auto drug = std::make_shared<Drug>(kNames[i]);
            drug->SetMinPrice(500);
            drug->SetMaxPrice(5000);
            drug->SetPrice(1000 + 100 * static_cast<int>(i));
            // With old price equal to price, a test that wants a trend must set an old price or a
            // bought price itself.
            drug->SetOldPrice(drug->GetPrice());
            drug->SetAvailable(true);
            drug->SetValid(true);
            Globals::currentDrugs.push_back(drug);
        }
        // Leaves twelve valid drugs, which is the list length the tests expect.
        for (int i : kInvalid) Globals::currentDrugs[i]->SetValid(false);
    }

    // Must run before any list is drawn. The pictures are written under
    // Contents/Resources/Data/Images of a temporary bundle, and SetBundle points the game's paths
    // at that bundle.
    void makeBundle() {
        const QString bundle = TempPath("Vantorra.app");
        images_ = bundle + "/Contents/Resources/Data/Images";
        QDir().mkpath(images_);
        vt::Paths::SetBundle(bundle);
        writePicture("uparrow.gif", kUpColour);
        writePicture("downarrow.gif", kDownColour);
        writePicture("x.gif", kCrossColour);
    }

    // Every pixel gets the same colour, so reading any one pixel tells the pictures apart. An
    // ASSERT here returns only from this helper, not from the test that called it.
    void writePicture(const QString& name, QRgb colour) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        // The reader goes by the content, so a PNG under the game's file name does.
        ASSERT_TRUE(image.save(images_ + "/" + name, "PNG"));
    }

    // Indexes Globals::currentDrugs directly, so i follows kNames order, not list row.
    Drug& drug(int i) { return *Globals::currentDrugs[i]; }

    // The row that lists drug i, -1 when it is not listed.
    int rowOf(int i) {
        // Matches on column 2, the drug name. Invalid drugs are never found, and a renamed cell
        // would return -1.
        for (int row = 0; row < game_->DrugsBox->ListCount(); ++row) {
            if (game_->DrugsBox->Cell(row, 2) == kNames[i]) return row;
        }
        return -1;
    }

    // The order matters: ATradeKeepsThisMorningsPictures shows that updatedruglist alone keeps the
    // pictures from the last setarrows.
    void showDay() {
        game_->setarrows();
        game_->updatedruglist();
    }

    // Fails the calling helper when the drug is not listed, for example when it is one of the
    // invalid four.
    void select(int i) {
        const int row = rowOf(i);
        ASSERT_GE(row, 0) << kNames[i];
        game_->DrugsBox->SetListIndex(row);
    }

    // The alpha byte is forced to 0xff so the pixel compares equal to the qRgb constants, for
    // example 0xffc80000 for kUpColour. A row with no picture gives 0, the value the tests use for
    // "none".
    QRgb pictureColour(int row) {
        vt::Picture picture = game_->DrugsBox->RowPicture(row);
        return picture ? picture->pixel(0, 0) | 0xff000000 : 0;
    }

    QString images_;
    QPointer<Dealing> game_;
};

// No showDay has run, so the headings come from building the list alone. Column 0 holds the trend,
// 1 the quantity, 2 the name and 3 the price.
TEST_F(Market, HeadingsAreSetWhenTheListOpens) {
    EXPECT_EQ(game_->DrugsBox->Heading(0), "\u2206");
    EXPECT_EQ(game_->DrugsBox->Heading(1), "Qty");
    EXPECT_EQ(game_->DrugsBox->Heading(2), "Drug");
    EXPECT_EQ(game_->DrugsBox->Heading(3), "Price");
}

// The row counter advances only on valid drugs, so each listed drug sits in drug order, and
// invalid ones are checked as absent. Column 0 stays empty text because the trend is drawn as a
// picture.
TEST_F(Market, ListsTheTwelveDrugsOfThisMarketInDrugOrder) {
    drug(1).SetQuantity(7);
    drug(14).SetPrice(17250);
    showDay();

    ASSERT_EQ(game_->DrugsBox->ListCount(), 12);
    EXPECT_EQ(game_->DrugsBox->ColumnCount(), 4);
    int row = 0;
    for (int i = 0; i < 16; ++i) {
        if (std::find(kInvalid.begin(), kInvalid.end(), i) != kInvalid.end()) {
            EXPECT_EQ(rowOf(i), -1) << kNames[i];
            continue;
        }
        SCOPED_TRACE(kNames[i]);
        EXPECT_EQ(game_->DrugsBox->Cell(row, 0), "");
        EXPECT_EQ(game_->DrugsBox->Cell(row, 1), vt::Str(drug(i).GetQuantity()));
        EXPECT_EQ(game_->DrugsBox->Cell(row, 2), kNames[i]);
        EXPECT_EQ(game_->DrugsBox->Cell(row, 3), vt::Format(drug(i).GetPrice(), "\\$###,###"));
        ++row;
    }
    EXPECT_EQ(game_->DrugsBox->Cell(rowOf(1), 1), "7");
    EXPECT_EQ(game_->DrugsBox->Cell(rowOf(14), 3), "$17,250");
}

TEST_F(Market, ADrugOffTheMarketTodayStaysListedAtNoPriceWithACross) {
    // Whatever the arrows setting and whether any are held, an off-market drug gets x.gif and a $0
    // price and stays listed.
    for (const char* mode : {"always", "only", "never"}) {
        SCOPED_TRACE(mode);
        Preferences::SavePref("arrows", mode);
        for (int64_t held : {0, 4}) {
            drug(3).SetQuantity(held);
            drug(3).SetPrice(0);
            drug(3).SetAvailable(false);
            showDay();
            ASSERT_GE(rowOf(3), 0);
            EXPECT_EQ(game_->DrugsBox->Cell(rowOf(3), 3), "$0");
            EXPECT_EQ(DealingTestAccess::arrows(*game_)[3], "x.gif");
            EXPECT_EQ(pictureColour(rowOf(3)), kCrossColour);
        }
    }
}

// Expected trends, traced. Acid is held at 500 and now 480, so down. Cocaine is held at 500 and
// still 500, so up: equal counts as up. PCP went from 600 to 500, so down. Heroin had no price
// yesterday, so up. Drug 8 was bought at 0 and is now 300, so up. Drug 10 is unchanged, so up.
// Under "only", drugs that are not held get no picture. Off-market drugs get the cross in every
// mode.
TEST_F(Market, TrendPicturesFollowTheArrowsSetting) {
    // Held at 480 after buying at 500; held at the price paid; yesterday 600, today 500; first day
    // (no price yesterday); not on sale; held but not on sale; delivered, never bought; unchanged.
    drug(0).SetQuantity(5), drug(0).SetBoughtPrice(500), drug(0).SetPrice(480);
    drug(1).SetQuantity(5), drug(1).SetBoughtPrice(500), drug(1).SetPrice(500);
    drug(3).SetOldPrice(600), drug(3).SetPrice(500);
    drug(4).SetOldPrice(0), drug(4).SetPrice(500);
    drug(6).SetAvailable(false), drug(6).SetPrice(0);
    drug(7).SetQuantity(3), drug(7).SetAvailable(false), drug(7).SetPrice(0);
    drug(8).SetQuantity(9), drug(8).SetBoughtPrice(0), drug(8).SetPrice(300);
    drug(10).SetOldPrice(500), drug(10).SetPrice(500);
    const int drugs[] = {0, 1, 3, 4, 6, 7, 8, 10};

    // N is empty, which stands for no picture at all.
    const std::string U = "uparrow.gif", D = "downarrow.gif", X = "x.gif", N;
    struct Case {
        const char* setting;
        std::vector<std::string> expected;
    };
    // An empty or unknown setting behaves like "always", and "ONLY" like "only", so the setting is
    // matched without regard to case.
    const Case cases[] = {
        {"always", {D, U, D, U, X, X, U, U}},
        {"only", {D, U, N, N, X, X, U, N}},
        {"never", {N, N, N, N, X, X, N, N}},
        {"", {D, U, D, U, X, X, U, U}},
        {"sometimes", {D, U, D, U, X, X, U, U}},
        {"ONLY", {D, U, N, N, X, X, U, N}},
    };
    // N maps to 0, the value pictureColour returns for a row without a picture.
    const std::map<std::string, QRgb> colours = {{U, kUpColour}, {D, kDownColour}, {X, kCrossColour}, {N, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        Preferences::SavePref("arrows", c.setting);
        showDay();
        for (size_t k = 0; k < std::size(drugs); ++k) {
            SCOPED_TRACE(kNames[drugs[k]]);
            EXPECT_EQ(DealingTestAccess::arrows(*game_)[drugs[k]], c.expected[k]);
            EXPECT_EQ(pictureColour(rowOf(drugs[k])), colours.at(c.expected[k]));
        }
    }
    // All three picture files exist, so no missing-file alert is expected.
    EXPECT_TRUE(responder_->AlertTexts().isEmpty());
}

// A trend picture is drawn on its row's stripe or selection: its white margin lets the row's colour
// through, as the player sees the list.
TEST_F(Market, TheRowsColourShowsRoundATrendPicture) {
    // A 16×16 white square with a 6×6 block of the down colour in its middle, so the white margin
    // can be told apart from the block.
    QImage arrow(16, 16, QImage::Format_RGB32);
    arrow.fill(Qt::white);
    for (int y = 5; y < 11; ++y) {
        for (int x = 5; x < 11; ++x) arrow.setPixel(x, y, kDownColour);
    }
    ASSERT_TRUE(arrow.save(images_ + "/downarrow.gif", "PNG"));
    // Called before the next showDay so the rewritten file is used rather than the picture loaded
    // in SetUp.
    Globals::ForgetLoadedPictures();
    // An old price of 2000 is above today's 1000 and 1100, so both rows show the down picture
    // under the default setting.
    drug(0).SetOldPrice(2000);
    drug(1).SetOldPrice(2000);
    showDay();
    ZebraListBox* list = game_->DrugsBox;
    ASSERT_EQ(rowOf(0), 0);
    ASSERT_EQ(rowOf(1), 1);
    list->SetListIndex(1);
    game_->show();
    Pump();
    const QImage shown = list->viewport()->grab().toImage();
    // The grab is in device pixels, so cell coordinates are scaled by the device pixel ratio
    // before reading a pixel.
    const qreal scale = shown.devicePixelRatio();
    auto colourAt = [&](int row, QPoint inCell) {
        const QRect cell = list->visualItemRect(list->topLevelItem(row));
        return QColor(shown.pixel((QPointF(cell.topLeft() + inCell) * scale).toPoint())).name().toStdString();
    };
    const int middle = list->RowHeight() / 2;
    // The point (1, 1) is in the picture's white margin, so it shows the row's own colour: the
    // stripe on row 0 and the selection on row 1.
    EXPECT_EQ(colourAt(0, {1, 1}), QColor(237, 243, 254).name().toStdString()) << "the stripe";
    EXPECT_EQ(colourAt(1, {1, 1}), QColor(61, 128, 223).name().toStdString()) << "the selection";
    EXPECT_EQ(colourAt(1, {8, middle}), QColor(kDownColour).name().toStdString()) << "the picture";
}

// The list never moves sideways: a click on the far end of a price, or the arrow keys, leave the
// trend column in view.
TEST_F(Market, TheListKeepsItsTrendColumnInView) {
    showDay();
    game_->show();
    Pump();
    ZebraListBox* list = game_->DrugsBox;
    // Row 5, price column. The click lands two pixels from the right edge of the viewport, the far
    // end of that price.
    const QRect price = list->visualRect(list->model()->index(5, 3));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(list->viewport()->width() - 2, price.center().y()));
    Pump();
    EXPECT_EQ(list->ListIndex(), 5);
    // A header offset of 0 means the list is not scrolled sideways.
    EXPECT_EQ(list->header()->offset(), 0);
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_End, Qt::Key_Down}) {
        QTest::keyClick(list, key);
        EXPECT_EQ(list->header()->offset(), 0) << QKeySequence(key).toString().toStdString();
    }
    // A header no wider than the viewport means no column needs a sideways scroll.
    EXPECT_GE(list->viewport()->width(), list->header()->length()) << "every column fits";
}

// After a purchase of Heroin at 5000 with today's price 1400, "only" would now show a down arrow.
// updatedruglist on its own still shows no picture, and only a new setarrows draws the down arrow.
TEST_F(Market, ATradeKeepsThisMorningsPictures) {
    Preferences::SavePref("arrows", "only");
    showDay();
    drug(4).SetQuantity(10);
    drug(4).SetBoughtPrice(5000);
    game_->updatedruglist();
    EXPECT_EQ(pictureColour(rowOf(4)), 0u);
    EXPECT_EQ(game_->DrugsBox->Cell(rowOf(4), 1), "10");
    game_->setarrows();
    game_->updatedruglist();
    EXPECT_EQ(pictureColour(rowOf(4)), kDownColour);
}

// A missing picture raises a named alert, that row gets a null picture, and the rest of the list
// is still built.
TEST_F(Market, AMissingPictureIsReportedAndTheRowShowsNone) {
    QFile::remove(images_ + "/uparrow.gif");
    Preferences::SavePref("arrows", "always");
    showDay();
    EXPECT_TRUE(responder_->AlertTexts().contains("Missing file: uparrow.gif"));
    EXPECT_EQ(game_->DrugsBox->RowPicture(rowOf(0)), nullptr);
    EXPECT_EQ(game_->DrugsBox->ListCount(), 12);
}

// With nothing selected the index stays -1 across a rebuild. A selection is kept by row number,
// not by drug.
TEST_F(Market, ARebuildKeepsTheSelectedRowPosition) {
    showDay();
    EXPECT_EQ(game_->DrugsBox->ListIndex(), -1);
    game_->updatedruglist();
    EXPECT_EQ(game_->DrugsBox->ListIndex(), -1);

    game_->DrugsBox->SetListIndex(3);
    // Another market: the same row now holds another drug.
    drug(3).SetValid(false);
    drug(2).SetValid(true);
    game_->updatedruglist();
    EXPECT_EQ(game_->DrugsBox->ListIndex(), 3);
}

TEST_F(Market, BuyAndSellFollowTheSelection) {
    struct Case {
        const char* name;
        std::function<void(Drug& heroin, Dealing& game)> arrange;
        bool buy, sell;
    };
    // Heroin costs 1400 in this market.
    const Case cases[] = {
        {"on sale, not held", [](Drug&, Dealing&) {}, true, false},
        {"held", [](Drug& heroin, Dealing&) { heroin.SetQuantity(2); }, true, true},
        {"full coat", [](Drug& heroin, Dealing& game) { heroin.SetQuantity(2), game.coat = 100; }, false, true},
        {"cash equal to the price", [](Drug&, Dealing&) { Globals::cash = 1400; }, true, false},
        {"cash one short", [](Drug&, Dealing&) { Globals::cash = 1399; }, false, false},
        {"off the market",
         [](Drug& heroin, Dealing&) { heroin.SetQuantity(2), heroin.SetAvailable(false), heroin.SetPrice(0); }, false,
         false},
    };
    // Each case first resets cash, coat and Heroin's state, so arrange changes only what it names.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Globals::cash = 100000;
        game_->coat = 0;
        drug(4).SetQuantity(0);
        drug(4).SetAvailable(true);
        drug(4).SetPrice(1400);
        c.arrange(drug(4), *game_);
        // The list is rebuilt before selecting, so the buttons are judged against the arranged
        // state. With Heroin at 1400, 1400 in cash allows buying and 1399 does not. A coat of 100
        // equals coatmax, which blocks buying.
        game_->updatedruglist();
        select(4);
        EXPECT_EQ(game_->BuyButton->isEnabled(), c.buy);
        EXPECT_EQ(game_->SellButton->isEnabled(), c.sell);
    }

    // With no selection, both buttons are off whatever the cash and coat.
    game_->DrugsBox->SetListIndex(-1);
    EXPECT_FALSE(game_->BuyButton->isEnabled());
    EXPECT_FALSE(game_->SellButton->isEnabled());
}

TEST_F(Market, ARowTradesTheDrugNamedInIt) {
    showDay();
    drug(6).SetQuantity(3);
    game_->updatedruglist();
    // Ludes and Weed are off this market, so the fourth row is Shrooms.
    game_->DrugsBox->SetListIndex(4);
    ASSERT_EQ(game_->DrugsBox->Cell(4, 2), "Shrooms");

    // The player cancels both dialogs.
    responder_->modalHandlers = {[](vt::AppWindow*) {}, [](vt::AppWindow*) {}};
    game_->BuyButton->click();
    game_->SellButton->click();

    const auto modals = responder_->OfKind(Shown::Modal);
    ASSERT_EQ(modals.size(), 2u);
    EXPECT_EQ(modals[0].title, "Buy: Shrooms");
    EXPECT_EQ(modals[1].title, "Sell: Shrooms");
}

// With 10 in cash against Acid's 1000, Buy is off and a double click opens nothing. Selecting
// again after raising the cash makes the buttons be judged afresh before the second double click.
TEST_F(Market, DoubleClickBuysOnlyWhileBuyingIsPossible) {
    showDay();
    Globals::cash = 10;
    select(0);
    ASSERT_FALSE(game_->BuyButton->isEnabled());
    game_->DrugsBox_DoubleClick();
    EXPECT_TRUE(responder_->OfKind(Shown::Modal).empty());

    Globals::cash = 100000;
    select(0);
    responder_->modalHandlers = {[](vt::AppWindow*) {}};
    game_->DrugsBox_DoubleClick();
    ASSERT_EQ(responder_->OfKind(Shown::Modal).size(), 1u);
    EXPECT_EQ(responder_->OfKind(Shown::Modal)[0].title, "Buy: Acid");
}

// The handler closes every window while the Buy dialog is still open. A QPointer turns null once
// its QObject is deleted, which is what the final check tests.
TEST_F(Market, AGameClosedWhileTheBuyDialogIsOpenLeavesNothingRunningOnIt) {
    showDay();
    select(0);
    responder_->modalHandlers.push_back([](vt::AppWindow*) {
        Globals::dontAskSave = true;
        Globals::CloseAllWindows(nullptr);
        Pump();
    });
    game_->BuyButton->click();
    Pump();
    EXPECT_FALSE(game_);
}

// The unit price is min(today's price, minimum). At 1500 with a minimum of 900, 10 units bring
// 9000; at 400 they bring 4000. An off-market drug priced 0 still sells at its 900 minimum, so
// today's 0 is not used.
TEST_F(Market, DumpingSellsAtTheLowerOfTodaysPriceAndTheMinimum) {
    struct Case {
        const char* name;
        int price;
        bool onSale;
        double gain;
        int64_t unit;
    };
    const Case cases[] = {
        {"price above the minimum", 1500, true, 9000, 900},
        {"after a crash below it", 400, true, 4000, 400},
        {"price at the minimum", 900, true, 9000, 900},
        {"off the market today", 0, false, 9000, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Globals::cash = 2000;
        Globals::transactions.clear();
        drug(0).SetMinPrice(900);
        drug(0).SetPrice(c.price);
        drug(0).SetAvailable(c.onSale);
        drug(0).SetQuantity(10);
        // The coat holds exactly the ten Acid being dumped.
        game_->coat = 10;

        game_->DumpStashButton->click();

        EXPECT_DOUBLE_EQ(Globals::cash, 2000 + c.gain);
        ASSERT_EQ(Globals::transactions.size(), 1u);
        EXPECT_EQ(Globals::transactions[0].GetAction(), "Sell");
        EXPECT_EQ(Globals::transactions[0].GetItem(), "Acid");
        EXPECT_EQ(Globals::transactions[0].GetAmount(), 10);
        EXPECT_EQ(Globals::transactions[0].GetPrice(), c.unit);
        EXPECT_EQ(drug(0).GetQuantity(), 0);
    }
}

// Traced: Cocaine sells 3,000,000 × min(25000, 17000) = 51,000,000,000; Crystal Meth, although
// invalid here, sells 4 × 2000 = 8000; Peyote sells 2 × min(50, 60) = 100. With the 1000 already
// held, cash is 51,000,009,100. Dumping leaves stats and drugsdealt alone and asks no question.
TEST_F(Market, DumpingEmptiesTheCoatOfEveryDrugInDrugOrder) {
    Globals::cash = 1000;
    Globals::stats = {0, 11, 22, 3, 4, 5, 6};
    Globals::drugsdealt = "Acid";
    // Cocaine held by the million: the sale runs into the billions.
    drug(1).SetMinPrice(17000), drug(1).SetPrice(25000), drug(1).SetQuantity(3000000);
    drug(9).SetMinPrice(2000), drug(9).SetPrice(2100), drug(9).SetQuantity(4);  // not in this market
    drug(15).SetMinPrice(60), drug(15).SetPrice(50), drug(15).SetQuantity(2);
    // Equals the sum of all quantities held, 3,000,000 + 4 + 2.
    game_->coat = 3000006;
    game_->coatmax = 3000100;
    showDay();
    select(1);

    game_->DumpStashButton->click();

    EXPECT_DOUBLE_EQ(Globals::cash, 1000 + 51000000000.0 + 8000 + 100);
    EXPECT_EQ(game_->cashbox->text(), "Cash: $51,000,009,100");
    EXPECT_EQ(game_->coat, 0);
    EXPECT_EQ(game_->coatbox->text(), "Coat: 0/3000100");
    EXPECT_EQ(game_->coatbar->value(), 0);
    ASSERT_EQ(Globals::transactions.size(), 3u);
    EXPECT_EQ(Globals::transactions[0].ToString(), Transaction("Sell", "Cocaine", 3000000, 17000).ToString());
    EXPECT_EQ(Globals::transactions[1].ToString(), Transaction("Sell", "Crystal Meth", 4, 2000).ToString());
    EXPECT_EQ(Globals::transactions[2].ToString(), Transaction("Sell", "Peyote", 2, 50).ToString());
    for (int i = 0; i < 16; ++i) EXPECT_EQ(drug(i).GetQuantity(), 0) << kNames[i];
    EXPECT_EQ(game_->DrugsBox->Cell(rowOf(1), 1), "0");
    // Cocaine stays selected but is now held at 0, so Sell turns off.
    EXPECT_FALSE(game_->SellButton->isEnabled()) << "the list was rebuilt and the selection re-evaluated";
    EXPECT_EQ(Globals::stats, (std::array<int64_t, 7>{0, 11, 22, 3, 4, 5, 6}));
    EXPECT_EQ(Globals::drugsdealt, "Acid");
    EXPECT_TRUE(responder_->OfKind(Shown::Question).empty());
}

// With an empty coat no sale is recorded, but the cash, coat and list are still shown again.
TEST_F(Market, DumpingNothingOnlyRedrawsTheDisplay) {
    Globals::cash = 1234;
    game_->coat = 0;
    game_->DumpStashButton->click();
    EXPECT_DOUBLE_EQ(Globals::cash, 1234);
    EXPECT_TRUE(Globals::transactions.empty());
    EXPECT_EQ(game_->cashbox->text(), "Cash: $1,234");
    EXPECT_EQ(game_->coatbox->text(), "Coat: 0/100");
    EXPECT_EQ(game_->DrugsBox->ListCount(), 12);
}

// Through the real set-up: a new game, its first day, a purchase through the Buy dialog, a dump.
class MarketOfANewGame : public GameTest {
protected:
    // One area with five places, a 31-day untimed game, and then newGame sets up the market
    // itself, with prices that the test does not choose.
    void SetUp() override {
        GameTest::SetUp();
        Preferences::Reset();
        Preferences::SavePref("arrows", "always");
        auto area = std::make_shared<Area>("Harbour Side", 0);
        for (int i = 0; i < 5; ++i) area->SetCity(i, "Place " + vt::Str(i));
        Globals::umbrellas = {area};
        Globals::totaldays = 31;
        Globals::timedGame = false;
        game_ = new Dealing();
        Maintenance::vt = game_;
        game_->currentUmbrella = 0;
        game_->currentArea = area;
        game_->newGame();
    }

    QPointer<Dealing> game_;
};

// Each listed name must belong to a valid drug. Under "always", a first-day drug gets the up arrow
// unless its price is 0, in which case it gets the cross.
TEST_F(MarketOfANewGame, FirstDayListsTheTwelveDrugsOfTheMarketRisingFromNothing) {
    ASSERT_TRUE(game_);
    ASSERT_EQ(game_->DrugsBox->ListCount(), 12);
    for (int row = 0; row < 12; ++row) {
        const std::string name = game_->DrugsBox->Cell(row, 2);
        auto it = std::find_if(Globals::currentDrugs.begin(), Globals::currentDrugs.end(),
                               [&name](const auto& d) { return d->GetName() == name; });
        ASSERT_NE(it, Globals::currentDrugs.end()) << name;
        const Drug& drug = **it;
        EXPECT_TRUE(drug.IsValid()) << name;
        const int index = static_cast<int>(it - Globals::currentDrugs.begin());
        const std::string arrow = DealingTestAccess::arrows(*game_)[index];
        EXPECT_EQ(arrow, drug.GetPrice() == 0 ? "x.gif" : "uparrow.gif") << name;
    }
    EXPECT_FALSE(game_->BuyButton->isEnabled());
    EXPECT_FALSE(game_->SellButton->isEnabled());
}

TEST_F(MarketOfANewGame, BoughtGoodsAreDumpedAtNoMoreThanTheMinimum) {
    ASSERT_TRUE(game_);
    int row = -1;
    // Takes the first row whose Buy button turns on when selected, so the purchase is one the game
    // allows.
    for (int r = 0; r < game_->DrugsBox->ListCount() && row < 0; ++r) {
        game_->DrugsBox->SetListIndex(r);
        if (game_->BuyButton->isEnabled()) row = r;
    }
    ASSERT_GE(row, 0) << "something on sale today that 2000 in cash pays for";
    // The row's name is looked up in the game's drug array, and that position is used as the index
    // into Globals::currentDrugs.
    const int index = static_cast<int>(std::find(DealingTestAccess::drugArray(*game_).begin(),
                                                 DealingTestAccess::drugArray(*game_).end(),
                                                 game_->DrugsBox->Cell(row, 2)) -
                                       DealingTestAccess::drugArray(*game_).begin());
    Drug& drug = *Globals::currentDrugs[index];
    // The dialog's handler presses its Buy button, so the quantity bought is whatever the dialog
    // proposes.
    responder_->modalHandlers.push_back([](vt::AppWindow* w) {
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            if (b->text() == "Buy") b->click();
        }
    });

    game_->BuyButton->click();

    const int64_t bought = drug.GetQuantity();
    ASSERT_GT(bought, 0);
    EXPECT_EQ(game_->coat, bought);
    EXPECT_EQ(game_->DrugsBox->Cell(row, 1), vt::Str(bought));
    EXPECT_TRUE(game_->SellButton->isEnabled());
    const double cashAfterBuying = Globals::cash;
    // Read after the purchase, since the dump uses today's price and the minimum as they stand at
    // that moment.
    const int64_t unit = std::min(drug.GetPrice(), drug.GetMinPrice());

    game_->DumpStashButton->click();

    EXPECT_DOUBLE_EQ(Globals::cash, cashAfterBuying + static_cast<double>(unit * bought));
    EXPECT_EQ(game_->coat, 0);
    EXPECT_EQ(drug.GetQuantity(), 0);
    EXPECT_EQ(game_->DrugsBox->Cell(row, 1), "0");
    EXPECT_FALSE(game_->SellButton->isEnabled());
    EXPECT_EQ(Globals::transactions.back().ToString(), Transaction("Sell", drug.GetName(), bought, unit).ToString());
}

}  // namespace
