// Moving about in a running game: to another place on foot or in a stolen car, and to another
// area by air, with the police and airport security waiting on the dice.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "charts/PriceChart.h"
#include "core/Area.h"
#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Preferences.h"
#include "dialogs/Die.h"
#include "dialogs/Police.h"
#include "game/Dealing.h"
#include "core/DealingControls.h"
#include "game/DealingTestAccess.h"
#include "platform/Text.h"
#include "support/GameFixture.h"
#include "support/Ink.h"
#include "support/TestEnv.h"

namespace {

// Queued at every draw, this takes the top of the draw's range, so that no chance of the day
// comes up (a roll of 1 in n wins only on 1).
constexpr double kTopOfRange = 1e12;
// Matches the three areas built in SetUp; destinations are taken modulo this count, so
// `(currentUmbrella + 1) % kAreaCount` is always an area other than the one the player is in.
constexpr int kAreaCount = 3;
// Fills only the corner of the area picture that the airport preview should show; the preview
// checks look for exactly this colour.
const QRgb kPreviewColour = qRgb(220, 30, 30);
// Fills the rest of the picture, so a preview that drew any part outside the corner would show
// this colour instead of the preview colour.
const QRgb kOutsidePreviewColour = qRgb(30, 30, 220);

// Window texts from the boost's chance events; windowsSaying counts the windows whose explanation
// contains them.
const char* kChaseAfterBoost = "The police are on your tail! Shouldn't have boosted that car!";
const char* kArrestAfterBoost = "The car you boosted was an undercover police vehicle!";

// Only its top-left 160 x 120 pixels belong in the airport preview.
vt::Picture areaPicture() {
    // At 240 x 180 the picture is larger than the 120 x 80 preview, so a preview that scaled the
    // whole picture down would bring the outside colour into its right and bottom edges.
    auto picture = std::make_shared<QImage>(240, 180, QImage::Format_RGB32);
    picture->fill(kOutsidePreviewColour);
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 160; ++x) picture->setPixel(x, y, kPreviewColour);
    }
    return picture;
}

// Keeps drawing until nothing is queued, so rolls one step left unused cannot feed the next step's
// chance events.
void drainQueue() {
    while (Globals::rng().Queued() > 0) Globals::rng().InRange(0, 0);
}

// A draw is a "1 in n" roll when it was an InRange draw from 1 to n. For example, isRoll(d, 5)
// matches a draw over 1..5 but not one over 0..5 or 1..6.
bool isRoll(const vt::Random::Draw& draw, int n) {
    return draw.kind == vt::Random::Draw::InRange && draw.low == 1 && draw.high == n;
}

// A game on its first day at the first place of the second of three areas.
class TravelTest : public GameTest {
protected:
    // Resets the preferences, the price chart's open flag and pointer, and the stats, so no test
    // sees what another left behind. Only Riverside, at index 2, gets a picture, which leaves
    // Harbor as an area without one.
    void SetUp() override {
        GameTest::SetUp();
        Preferences::Reset();
        Maintenance::chartOpen = false;
        Maintenance::pc = nullptr;
        Globals::stats = {};
        Globals::umbrellas = MakeTestAreas({"Harbor", "Old Quarter", "Riverside"});
        Globals::umbrellas[2]->SetPicture(areaPicture());
        TestGame start;
        start.seed = 7;
        start.umbrella = 1;
        start.place = 0;
        // The market leaves out the first four drugs.
        start.begin = [this](Dealing& game) { quietly([&game] { game.newGame(); }, {0, 1, 2, 3}); };
        game = StartTestGame(start);
        // Recording restarts after the start, so Globals::rng().Draws() holds only the test's own
        // draws; an empty record then means no day began.
        Globals::rng().StartRecording();
    }

    // Plays `move` on a day on which nothing happens by chance: `first` feeds the first draws,
    // every later draw takes the top of its range. Its draws are kept in `draws`.
    void quietly(const std::function<void()>& move, const std::vector<double>& first = {}) {
        // Passing first.size() as the quiet count puts no extra filler before the empty roll list.
        // Every draw after `first` therefore takes a top-of-range value from the trailing filler.
        withRollsAfter(first.size(), {}, move, first);
    }

    // How many draws `move` makes on a day on which nothing happens by chance.
    size_t quietDraws(const std::function<void()>& move, const std::vector<double>& first = {}) {
        // Tests use this count to find where a move's chance rolls sit. The last draws of a boost
        // are its rolls, so the count minus 2 is the index of the first of them.
        quietly(move, first);
        return draws.size();
    }

    // Plays `move` with `quiet` draws (`first` among them) at the top of their range, then
    // `rolls`, then quiet draws again. Its draws are kept in `draws`.
    void withRollsAfter(size_t quiet, const std::vector<double>& rolls, const std::function<void()>& move,
                        const std::vector<double>& first = {}) {
        // The queue holds `first`, then fillers up to `quiet` draws, then `rolls`, then 5000
        // fillers. For example, quiet 10, first {4,5,6,7} and rolls {1} give the eleventh draw the
        // 1. `quiet` must not be below first.size(), because the subtraction is unsigned.
        Globals::rng().Queue(first);
        Globals::rng().Queue(std::vector<double>(quiet - first.size(), kTopOfRange));
        Globals::rng().Queue(rolls);
        Globals::rng().Queue(std::vector<double>(5000, kTopOfRange));
        // Recording starts just before the move, so `draws` holds the move's draws and none of the
        // queueing.
        Globals::rng().StartRecording();
        move();
        // The record is copied before the queue is drained, so the throwaway draws that empty the
        // queue stay out of `draws`.
        draws = Globals::rng().Draws();
        drainQueue();
        // Restarts the record, so a later Draws() shows only what happened after this move.
        Globals::rng().StartRecording();
    }

    // A walk plays a whole day, so it runs quietly to keep chance events out of the tests that
    // walk.
    void goTo(int place) {
        game->areas->SetListIndex(place);
        quietly([this] { game->GoBtn->click(); });
    }

    // Not wrapped in quietly: callers either wrap it or queue their own rolls. Called bare, it is
    // meant to do nothing, because the button is disabled or the place is the current one.
    void boostTo(int place) {
        game->areas->SetListIndex(place);
        game->BoostCarButton->click();
    }

    // The windows of the encounter that stood in the player's way, by one of their texts.
    int windowsSaying(const QString& text) const {
        // Only modal and plain windows count, one per entry whose explanation contains `text`; any
        // other kind of shown entry is skipped.
        int count = 0;
        for (const Shown& s : responder_->shown) {
            if (s.kind == Shown::Modal || s.kind == Shown::Window) count += s.explanation.contains(text) ? 1 : 0;
        }
        return count;
    }

    // The fight a move left open; the player gets away at once (the first draw of 1 in 6 wins).
    void runFromThePolice() {
        // The ASSERT returns only from this helper. The calling test goes on and reports any later
        // failures as well.
        Police* police = OpenWindow<Police>();
        ASSERT_NE(police, nullptr);
        // Queues a single 1 for the escape roll. Draining and pumping afterwards let the window
        // close before the next case opens its own.
        Globals::rng().Queue({1});
        police->BevelButton3->click();
        drainQueue();
        Pump();
    }

    // What the message window said each time it came up.
    std::vector<QString> urgentMessages() const {
        // Keeps only the first line of each explanation, so a message can be compared without
        // whatever text follows it.
        std::vector<QString> out;
        for (const Shown& s : responder_->OfKind(Shown::Modal)) {
            if (s.title == "Urgent Message") out.push_back(s.explanation.section('\n', 0, 0));
        }
        return out;
    }

    // Becomes null if the game window is deleted, rather than dangling.
    QPointer<Dealing> game;
    // Filled by withRollsAfter, and by quietly and quietDraws through it. It holds the draws of
    // the last move only.
    std::vector<vt::Random::Draw> draws;
};

// ---- Places of the area ------------------------------------------------------------------------

TEST_F(TravelTest, GoThereMovesToTheChosenPlaceAndTakesAWholeDay) {
    // A new game starts with 30 days.
    ASSERT_EQ(game->days, 30);
    EXPECT_FALSE(game->GoBtn->isEnabled()) << "no place chosen yet";
    // goTo selects the row and clicks Go, which also shows that choosing a row enables the button.
    goTo(3);

    EXPECT_EQ(game->currentArea->GetLocation(), 3);
    EXPECT_EQ(game->days, 29);
    EXPECT_EQ(game->daysleft->text(), "Days left: 29");
    EXPECT_EQ(game->location->text(), "Old Quarter 3, Old Quarter");
    EXPECT_EQ(game->windowTitle(), "Old Quarter 3, Old Quarter");
    // The loan stands at 5500 when no day passes, as the boost test shows. One day's interest here
    // brings it to 6490, an increase of 990.
    EXPECT_EQ(Globals::loan, 6490) << "a walk is a day with interest";
    EXPECT_EQ(game->hospcost->text(), "Cost per day: $1,200");
    // The area's list is refilled with its five places.
    ASSERT_EQ(game->areas->ListCount(), 5);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(game->areas->Cell(row, 0), "Old Quarter " + std::to_string(row));
        EXPECT_EQ(game->areas->CellItalic(row, 0), row == 3) << "only the place the player is at is in italics";
    }
    // After the move the list has no selection, so the player must choose again before Go can be
    // used.
    EXPECT_EQ(game->areas->ListIndex(), -1);
    EXPECT_FALSE(game->GoBtn->isEnabled()) << "the refilled list has no place chosen";
}

// As the player sees it: the place he is at reads in italics, every other place upright. The
// places' names differ only in their last digit, so the rest of each row paints alike but for the
// slant.
TEST_F(TravelTest, ThePlaceThePlayerIsAtIsPaintedInItalics) {
    goTo(3);
    // Scrolls to the top so all five rows are in the viewport when it is grabbed.
    game->areas->SetScrollPosition(0);
    Pump();
    const QImage shown = game->areas->viewport()->grab().toImage();
    auto nameWithoutDigit = [&](int row) {
        QRect cell = game->areas->visualItemRect(game->areas->topLevelItem(row));
        const QString common = QStringLiteral("Old Quarter");
        // The cell is narrowed to the width of the common text less 2 pixels, which cuts away the
        // digit that differs from row to row.
        cell.setWidth(game->areas->fontMetrics().horizontalAdvance(common) - 2);
        return InkOf(shown, cell);
    };
    const QImage upright = nameWithoutDigit(0);
    // Checks that ink was found at all, so an empty grab cannot make every row look alike.
    ASSERT_GT(InkCount(upright), 40) << "the name shows";
    // The stripes behind alternate rows may tip a few edge pixels of smoothed text either way.
    const int fewPixels = InkCount(upright) / 20;
    for (int row = 1; row < 5; ++row) {
        SCOPED_TRACE(row);
        const int differing = InkDifference(nameWithoutDigit(row), upright);
        if (row == 3) {
            EXPECT_GT(differing, 4 * fewPixels) << "slanted";
        } else {
            EXPECT_LE(differing, fewPixels) << "upright";
        }
    }
}

TEST_F(TravelTest, GoThereFollowsTheChoiceAndIgnoresThePlaceThePlayerIsAt) {
    // The selection alone drives the button's enabled state.
    game->areas->SetListIndex(2);
    EXPECT_TRUE(game->GoBtn->isEnabled());
    game->areas->SetListIndex(-1);
    EXPECT_FALSE(game->GoBtn->isEnabled());
    // Calling the action directly goes past the disabled button; with no place chosen it still
    // plays no day.
    game->GoBtn_Action();
    EXPECT_EQ(game->days, 30);

    // Row 0 is the place the player is at. Clicking Go there leaves the days alone and makes no
    // draw.
    game->areas->SetListIndex(0);
    game->GoBtn->click();
    EXPECT_EQ(game->days, 30);
    EXPECT_EQ(game->currentArea->GetLocation(), 0);
    EXPECT_TRUE(Globals::rng().Draws().empty()) << "no day began";
}

TEST_F(TravelTest, DoubleClickingAPlaceGoesThere) {
    // Sends real mouse events to the centre of the row's rectangle in the viewport, and runs them
    // quietly because the move plays a day.
    const auto doubleClick = [this](int row) {
        const QPoint at = game->areas->visualItemRect(game->areas->topLevelItem(row)).center();
        QWidget* rows = game->areas->viewport();
        quietly([&] {
            // What a double click delivers: a click, then the double click on the same row.
            QTest::mouseClick(rows, Qt::LeftButton, {}, at);
            QTest::mouseDClick(rows, Qt::LeftButton, {}, at);
        });
    };
    doubleClick(2);
    EXPECT_EQ(game->currentArea->GetLocation(), 2);
    EXPECT_EQ(game->days, 29);

    // Row 2 is now the current place, so a second double click must not play a day.
    doubleClick(2);
    EXPECT_EQ(game->days, 29) << "the place the player is at costs nothing";
}

TEST_F(TravelTest, OnTheLastDayGoThereEndsTheGameAtTheNewPlace) {
    // Two days left: one quiet day brings the game to its last day, when the button turns into End
    // Game.
    game->days = 2;
    quietly([this] { game->go(); });
    ASSERT_EQ(game->days, 1);
    EXPECT_EQ(game->GoBtn->text(), "End Game");

    // Choosing the current place is refused even on the last day.
    game->areas->SetListIndex(game->currentArea->GetLocation());
    game->GoBtn->click();
    EXPECT_EQ(game->days, 1) << "End Game still needs another place";

    // 9000 cash plus 500 in the bank minus the 2000 loan is 7500, which lands in cash when the
    // game ends.
    Globals::cash = 9000;
    Globals::bank = 500;
    Globals::loan = 2000;
    game->areas->SetListIndex(4);
    game->GoBtn->click();
    EXPECT_EQ(game->currentArea->GetLocation(), 4);
    EXPECT_EQ(game->days, 0);
    EXPECT_EQ(Globals::cash, 7500) << "the net worth is the game's result";
}

// ---- Boosting a car ------------------------------------------------------------------------------

TEST_F(TravelTest, BoostedCarMovesWithoutLosingTheDayOrPayingInterest) {
    // The boost records one day's prices without taking a day off the count.
    const size_t recordBefore = game->priceRecord.size();
    quietly([this] { boostTo(4); });

    EXPECT_EQ(game->currentArea->GetLocation(), 4);
    EXPECT_EQ(game->location->text(), "Old Quarter 4, Old Quarter");
    EXPECT_EQ(game->days, 30);
    EXPECT_EQ(game->daysleft->text(), "Days left: 30");
    EXPECT_FALSE(game->nointerest);
    // Still 5500: no interest was added, unlike the 6490 after a walk.
    EXPECT_EQ(Globals::loan, 5500);
    EXPECT_EQ(game->hospcost->text(), "Cost per day: $0") << "no daily step";
    EXPECT_EQ(game->priceRecord.size(), recordBefore + 1) << "but the day's prices and events";
    EXPECT_TRUE(game->areas->CellItalic(4, 0));
    EXPECT_FALSE(game->BoostCarButton->isEnabled());

    // Bare call: the boost button is disabled now, so the click does nothing.
    boostTo(1);
    EXPECT_EQ(game->currentArea->GetLocation(), 4) << "one boost between two days that cost a day";

    // A walk takes a day and enables the boost button again.
    goTo(1);
    EXPECT_TRUE(game->BoostCarButton->isEnabled());
    EXPECT_EQ(game->days, 29);
}

TEST_F(TravelTest, BoostToNowhereOrToTheSamePlaceDoesNothing) {
    // Neither no selection nor the current place uses up the boost: no draws, no day, and the
    // button stays enabled.
    game->areas->SetListIndex(-1);
    game->BoostCarButton->click();
    boostTo(0);
    EXPECT_EQ(game->days, 30);
    EXPECT_TRUE(Globals::rng().Draws().empty());
    EXPECT_TRUE(game->BoostCarButton->isEnabled());
}

TEST_F(TravelTest, BoostedCarBringsEitherTheChaseOrTheArrestOrNeither) {
    // Every boost below follows a day with interest, as this one does.
    goTo(2);
    // The count less 2 is the index of the boost's 1-in-5 roll; the 1-in-12 roll comes right after
    // it.
    const size_t dayDraws = quietDraws([this] { boostTo(3); }) - 2;
    EXPECT_TRUE(isRoll(draws[dayDraws], 5));
    EXPECT_TRUE(isRoll(draws[dayDraws + 1], 12));

    struct Case {
        const char* name;
        std::vector<double> rolls;
        bool chase, arrest;
    };
    // Only a 1 wins a roll. {2, 2} misses both rolls, {1} wins the first, and {5, 1, 1} misses the
    // first, wins the second and feeds the sentence.
    const Case cases[] = {
        {"no luck at all", {2, 2}, false, false},
        {"chase", {1}, true, false},
        // The arrest window draws the sentence next: a day in jail.
        {"undercover car", {5, 1, 1}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case walks back to place 2 first. That day enables the boost again and brings every
        // case to the same start.
        goTo(2);
        responder_->shown.clear();
        // Resets the encounter counter and health, so each case's checks compare against the same
        // values.
        Globals::stats[3] = 0;
        game->health = 100;
        const int daysBefore = game->days;
        game->areas->SetListIndex(3);
        withRollsAfter(dayDraws, c.rolls, [this] { game->BoostCarButton->click(); });

        ASSERT_GT(draws.size(), dayDraws + 1);
        EXPECT_TRUE(isRoll(draws[dayDraws], 5));
        // When the 1-in-5 roll wins, the next draw is not a 1-in-12 roll.
        EXPECT_EQ(isRoll(draws[dayDraws + 1], 12), !c.chase) << "a chase leaves out the arrest roll";
        EXPECT_EQ(windowsSaying(kChaseAfterBoost), c.chase ? 1 : 0);
        EXPECT_EQ(Globals::stats[3], c.chase ? 1 : 0) << "the police count the encounter";
        EXPECT_EQ(windowsSaying(kArrestAfterBoost), c.arrest ? 1 : 0);
        EXPECT_EQ(game->days, daysBefore) << "the move itself costs no day";
        EXPECT_EQ(game->currentArea->GetLocation(), 3);
        EXPECT_FALSE(game->BoostCarButton->isEnabled());
        if (c.chase) runFromThePolice();
        if (c.arrest) {
            // The arrest window stays open until its button is pressed. Filler is queued first so
            // the day in jail is quiet.
            Die* arrest = OpenWindow<Die>();
            ASSERT_NE(arrest, nullptr) << "the arrest waits for the player after the move has finished";
            const size_t daysRecorded = game->priceRecord.size();
            Globals::rng().Queue(std::vector<double>(5000, kTopOfRange));
            arrest->PushButton1->click();
            drainQueue();
            // The arrest leaves health at 10, both from 100 here and from 5 in the next test.
            EXPECT_EQ(game->health, 10) << "the arrest was applied";
            EXPECT_EQ(game->days, daysBefore - 1) << "the day in jail";
            EXPECT_EQ(game->priceRecord.size(), daysRecorded + 1);
        }
        // Neither window may stay open into the next case.
        EXPECT_EQ(OpenWindow<Police>(), nullptr);
        EXPECT_EQ(OpenWindow<Die>(), nullptr);
    }
}

// A fight that a move brings is played after the move has finished: the move's day records its
// prices, and an arrest in the fight spends its own day, which records its own.
TEST_F(TravelTest, AnArrestInAFightAfterABoostOrAFlightComesAfterTheMovesDay) {
    goTo(2);
    // As in the boost test, this is the index of the boost's first chance roll.
    const size_t boostDraws = quietDraws([this] { boostTo(3); }) - 2;
    Globals::cash = 1e6;
    // Carrying drug 8 in a coat of 3 makes the flight draw its airport-security roll, so its draw
    // count includes that roll.
    Globals::currentDrugs[8]->SetQuantity(3);
    game->coat = 3;
    game->apumbrella->SetListIndex(2);
    const std::vector<double> market = {4, 5, 6, 7};
    // The flight's count less 1 is the index of its last draw, the security roll.
    const size_t flightDraws = quietDraws([this] { game->FlyButton->click(); }, market) - 1;

    struct Move {
        const char* name;
        size_t quiet;
        std::function<void()> act;
        std::vector<double> first;
    };
    const Move moves[] = {
        {"Boost Car", boostDraws, [this] { boostTo(game->currentArea->GetLocation() == 1 ? 4 : 1); }, {}},
        {"flight", flightDraws,
         [this] {
             Globals::currentDrugs[8]->SetQuantity(3);
             game->coat = 3;
             // Flies to the next area each time, never the current one.
             game->apumbrella->SetListIndex((game->currentUmbrella + 1) % kAreaCount);
             game->FlyButton->click();
         },
         market},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        // Low health, no lawyer and no body armour are set the same way before each move, so both
        // moves meet the same fight.
        game->health = 5;
        game->lawyerRate = 0;
        game->bodyarmor = false;
        const int daysBefore = game->days;
        const size_t linesBefore = game->priceRecord.size();
        // The move's police roll comes up, and the officers are as weak as they come.
        withRollsAfter(m.quiet, {1, 75}, m.act, m.first);
        // Captured after the move and before the fight, so the arrest's day can be compared
        // against it.
        const int daysAfterMove = game->days;
        EXPECT_EQ(game->priceRecord.size(), linesBefore + 1) << "the move's day recorded its prices once";
        Police* police = OpenWindow<Police>();
        ASSERT_NE(police, nullptr) << "the fight waits for the player after the move";
        EXPECT_LE(daysAfterMove, daysBefore);

        // The player runs and is shot down: caught, hit for 14, a day in jail.
        Globals::rng().Queue({2, 1, 1, 14, 0, 1});
        police->BevelButton3->click();
        Die* arrest = OpenWindow<Die>();
        ASSERT_NE(arrest, nullptr);
        // The arrest changes nothing until its button is pressed.
        EXPECT_EQ(game->days, daysAfterMove) << "nothing of the arrest before its button";
        Globals::rng().Queue(std::vector<double>(5000, kTopOfRange));
        arrest->PushButton1->click();
        drainQueue();
        Pump();
        EXPECT_EQ(game->days, daysAfterMove - 1);
        // Two rows now: one for the move's day and one for the day in jail.
        EXPECT_EQ(game->priceRecord.size(), linesBefore + 2) << "the day in jail recorded its own";
        EXPECT_EQ(game->health, 10);
        EXPECT_EQ(OpenWindow<Police>(), nullptr);
        EXPECT_EQ(OpenWindow<Die>(), nullptr);
    }
}

// ---- The airport -----------------------------------------------------------------------------------

TEST_F(TravelTest, AirportListsEveryAreaAndShowsTheTicketOfTheChosenOne) {
    // Every area is listed, including the current one, which the flight then refuses.
    ASSERT_EQ(game->apumbrella->ListCount(), kAreaCount);
    for (int i = 0; i < kAreaCount; ++i) EXPECT_EQ(game->apumbrella->Cell(i, 0), Globals::umbrellas[i]->GetName());
    EXPECT_EQ(game->apumbrella->ListIndex(), -1);
    EXPECT_FALSE(game->FlyButton->isEnabled());
    EXPECT_TRUE(game->ticketbox->text().isEmpty());
    EXPECT_FALSE(game->StaticText4->isHidden());

    // Fixed fares replace the generated ones, so the ticket text and the charges can be checked
    // exactly.
    DealingTestAccess::ticketprices(*game) = {700, 800, 1234};
    game->apumbrella->SetListIndex(2);
    // The amount is formatted with a thousands separator.
    EXPECT_EQ(game->ticketbox->text(), "Flight to Riverside: $1,234");
    EXPECT_EQ(game->airportarea, "Riverside");
    EXPECT_EQ(DealingTestAccess::ticketprice(*game), 1234);
    ASSERT_EQ(game->apcity->ListCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(game->apcity->Cell(i, 0), "Riverside " + std::to_string(i));
    EXPECT_EQ(game->apcity->ListIndex(), -1);
    // The prompt hides as soon as an area is chosen.
    EXPECT_TRUE(game->StaticText4->isHidden());
    EXPECT_TRUE(game->FlyButton->isEnabled());

    game->apumbrella->SetListIndex(0);
    EXPECT_EQ(game->ticketbox->text(), "Flight to Harbor: $700");
    EXPECT_EQ(game->apcity->Cell(0, 0), "Harbor 0");

    game->apumbrella->SetListIndex(-1);
    EXPECT_FALSE(game->FlyButton->isEnabled());
}

TEST_F(TravelTest, PreviewShowsTheTopLeftOfTheAreaPictureOrThePrompt) {
    // Opens the airport tab so the preview is laid out when it is grabbed.
    game->TabPanel1->setCurrentIndex(3);
    game->apumbrella->SetListIndex(2);
    const QImage riverside = game->appreview->grab().toImage();
    ASSERT_EQ(riverside.size(), QSize(120, 80));
    // All four corners and the centre must be the preview colour. Comparing only RGB ignores
    // alpha.
    for (QPoint p : {QPoint(0, 0), QPoint(119, 0), QPoint(0, 79), QPoint(119, 79), QPoint(60, 40)}) {
        EXPECT_EQ(riverside.pixel(p) & 0xffffff, kPreviewColour & 0xffffff) << p.x() << "," << p.y();
    }

    game->apumbrella->SetListIndex(0);
    const QImage harbor = game->appreview->grab().toImage();
    // Harbor has no picture, so nothing of Riverside's may remain in the preview.
    EXPECT_NE(harbor.pixel(60, 40) & 0xffffff, kPreviewColour & 0xffffff) << "an area without a picture draws none";

    game->apumbrella->SetListIndex(-1);
    game->appreview->grab();
    EXPECT_FALSE(game->StaticText4->isHidden()) << "the prompt takes the preview's place";
}

TEST_F(TravelTest, FlightIsRefusedToTheSameAreaOrWithoutTheFare) {
    DealingTestAccess::ticketprices(*game) = {700, 800, 1234};
    struct Case {
        const char* name;
        int area;
        double cash;
        const char* message;
    };
    const Case cases[] = {
        {"the area the player is in", 1, 100000, "You're already in Old Quarter, dillweed."},
        {"a fare above the cash", 2, 1233, "You don't have enough money for that ticket!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        responder_->shown.clear();
        Globals::cash = c.cash;
        game->apumbrella->SetListIndex(c.area);
        game->FlyButton->click();
        ASSERT_EQ(urgentMessages().size(), 1u);
        EXPECT_EQ(urgentMessages()[0], c.message);
        // A refused flight charges nothing, plays no day, moves nowhere and makes no draw.
        EXPECT_EQ(Globals::cash, c.cash);
        EXPECT_EQ(game->days, 30);
        EXPECT_EQ(game->currentUmbrella, 1);
        EXPECT_EQ(game->currentArea, Globals::umbrellas[1]);
        EXPECT_TRUE(Globals::transactions.empty());
        EXPECT_TRUE(Globals::rng().Draws().empty());
        EXPECT_TRUE(game->FlyButton->isEnabled()) << "the choice stands";
    }
}

TEST_F(TravelTest, FlightChargesTheFareAndLandsInANewMarket) {
    std::vector<int> minBefore, maxBefore;
    for (const auto& drug : Globals::currentDrugs) {
        minBefore.push_back(drug->GetMinPrice());
        maxBefore.push_back(drug->GetMaxPrice());
    }
    // A boost first disables the boost button, so the flight can be shown to enable it again.
    quietly([this] { boostTo(2); });
    ASSERT_FALSE(game->BoostCarButton->isEnabled());
    DealingTestAccess::ticketprices(*game) = {700, 800, 1234};
    Globals::cash = 5000;
    Globals::stats[2] = 0;
    game->apumbrella->SetListIndex(2);
    game->apcity->SetListIndex(3);
    // Drugs 4 to 7 leave the market; every new range takes the bottom of its band.
    std::vector<double> market = {4, 5, 6, 7};
    // Zero draws for the new price ranges follow the four market draws.
    market.insert(market.end(), 32, 0);
    quietly([this] { game->FlyButton->click(); }, market);

    // The fare comes straight out of cash, which leaves 3766.
    EXPECT_EQ(Globals::cash, 5000 - 1234);
    EXPECT_EQ(game->cashbox->text(), "Cash: $3,766");
    EXPECT_EQ(game->currentUmbrella, 2);
    EXPECT_EQ(game->currentArea, Globals::umbrellas[2]);
    EXPECT_EQ(game->currentArea->GetLocation(), 3);
    EXPECT_EQ(game->location->text(), "Riverside 3, Riverside");
    EXPECT_EQ(game->areas->Cell(0, 0), "Riverside 0");
    EXPECT_TRUE(game->areas->CellItalic(3, 0));
    EXPECT_EQ(game->days, 29);
    // Same rise as after a walk: the flight plays a day with interest.
    EXPECT_EQ(Globals::loan, 6490) << "a flight is a day with interest";
    ASSERT_FALSE(Globals::transactions.empty());
    // The fare is recorded as a purchase, naming the destination place.
    EXPECT_EQ(Globals::transactions.front().ToString(), "Buy;Flight to Riverside 3;1;1234");
    // The stats count the amount paid for flights.
    EXPECT_EQ(Globals::stats[2], 1234);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        // Drugs 4 to 7 were left out of the new market; every other drug is still sold.
        EXPECT_EQ(Globals::currentDrugs[i]->IsValid(), i < 4 || i > 7);
        EXPECT_LT(Globals::currentDrugs[i]->GetMinPrice(), minBefore[i]);
        EXPECT_LT(Globals::currentDrugs[i]->GetMaxPrice(), maxBefore[i]);
    }
    EXPECT_TRUE(game->BoostCarButton->isEnabled());

    ASSERT_EQ(game->apumbrella->ListCount(), kAreaCount);
    // After landing the airport is reset: no area chosen, Fly disabled and no ticket text.
    EXPECT_EQ(game->apumbrella->ListIndex(), -1);
    EXPECT_TRUE(game->apumbrella->isEnabled());
    EXPECT_FALSE(game->FlyButton->isEnabled());
    EXPECT_TRUE(game->ticketbox->text().isEmpty());
    EXPECT_EQ(game->apcity->Cell(0, 0), "Riverside 0") << "the place list keeps what it showed";
    EXPECT_TRUE(game->apcity->isEnabled());
}

TEST_F(TravelTest, FlightWithCashEqualToTheFareAndNoPlaceChosenLandsAtTheFirstPlace) {
    DealingTestAccess::ticketprices(*game) = {700, 800, 1234};
    // Cash equal to the fare is enough; it leaves exactly 0.
    Globals::cash = 700;
    game->apumbrella->SetListIndex(0);
    // No place was chosen in the airport's place list, so the flight lands at place 0.
    quietly([this] { game->FlyButton->click(); }, {4, 5, 6, 7});
    EXPECT_EQ(Globals::cash, 0);
    EXPECT_EQ(game->currentUmbrella, 0);
    EXPECT_EQ(game->currentArea->GetLocation(), 0);
    EXPECT_EQ(game->location->text(), "Harbor 0, Harbor");
}

TEST_F(TravelTest, FlightLosesTheChemistryStudentButKeepsTheLawyer) {
    game->chemLab = {1, 5, 300};
    game->chemCheck->show();
    game->chemCanvas->show();
    game->lawyerRate = 200;
    game->lawCheck->show();
    game->lawCanvas->show();
    Globals::cash = 100000;
    game->apumbrella->SetListIndex(2);
    quietly([this] { game->FlyButton->click(); }, {4, 5, 6, 7});

    // The chemist is lost with the flight, and his controls are hidden.
    EXPECT_EQ(game->chemLab[0], 0);
    EXPECT_TRUE(game->chemCheck->isHidden());
    EXPECT_TRUE(game->chemCanvas->isHidden());
    EXPECT_EQ(Globals::currentDrugs[5]->GetQuantity(), 0) << "he makes nothing the day he is left behind";
    EXPECT_EQ(game->lawyerRate, 200);
    EXPECT_FALSE(game->lawCheck->isHidden());
    // Two transactions: the fare first, then the lawyer's day rate of 200.
    ASSERT_EQ(Globals::transactions.size(), 2u);
    EXPECT_EQ(Globals::transactions[1].ToString(), "Pay;Lawyer;1;200");
}

TEST_F(TravelTest, OpenPriceChartListsTheNewMarketAfterAFlight) {
    // Opening the chart sets both the global chart pointer and its open flag.
    game->PriceChartBevel->click();
    ASSERT_TRUE(Maintenance::pc);
    ASSERT_TRUE(Maintenance::chartOpen);
    EXPECT_EQ(Maintenance::pc->pricebox->Cell(0, 0), "Heroin") << "the first drug of the old market";

    Globals::cash = 100000;
    game->apumbrella->SetListIndex(2);
    quietly([this] { game->FlyButton->click(); }, {4, 5, 6, 7});
    // 12 rows: the 16 drugs less the four left out of the new market.
    ASSERT_EQ(Maintenance::pc->pricebox->ListCount(), 12);
    EXPECT_EQ(Maintenance::pc->pricebox->Cell(0, 0), "Acid");
    EXPECT_EQ(Maintenance::pc->pricebox->Cell(4, 0), "Ecstasy");

    game->PriceChartBevel->click();
    ASSERT_FALSE(Maintenance::chartOpen);
    game->apumbrella->SetListIndex(0);
    // The chart is closed now. This flight leaves out drugs 0 to 3, so a refreshed chart would no
    // longer start with the same drug.
    quietly([this] { game->FlyButton->click(); }, {0, 1, 2, 3});
    EXPECT_EQ(Maintenance::pc->pricebox->Cell(0, 0), "Acid") << "a hidden chart is left as it was";
}

TEST_F(TravelTest, AirportSecurityStopsOnlyPlayersCarryingDrugs) {
    const std::vector<double> market = {4, 5, 6, 7};
    Globals::cash = 1e6;
    Globals::currentDrugs[8]->SetQuantity(3);
    game->coat = 3;
    game->apumbrella->SetListIndex(2);
    // The flight's draw count less 1 is the index of its security roll, its last draw.
    const size_t dayDraws = quietDraws([this] { game->FlyButton->click(); }, market) - 1;
    ASSERT_TRUE(isRoll(draws.back(), 9));

    struct Case {
        const char* name;
        int drug;  // -1: carries nothing
        double roll;
        bool stopped;
    };
    const Case cases[] = {
        {"drugs and bad luck", 8, 1, true},
        {"drugs and good luck", 8, 2, false},
        // Drug 5 is not sold where he lands, and still counts.
        {"only a drug off the new market", 5, 1, true},
        {"no drugs", -1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case empties every drug and then gives the player at most one.
        for (const auto& drug : Globals::currentDrugs) drug->SetQuantity(0);
        if (c.drug >= 0) Globals::currentDrugs[c.drug]->SetQuantity(3);
        // With no drugs the coat is also 0, so nothing at all is carried.
        game->coat = c.drug >= 0 ? 3 : 0;
        Globals::cash = 1e6;
        Globals::stats[3] = 0;
        responder_->shown.clear();
        // Taking the next area each case keeps the destination different from the current area.
        const int destination = (game->currentUmbrella + 1) % kAreaCount;
        game->apumbrella->SetListIndex(destination);
        withRollsAfter(dayDraws, {c.roll}, [this] { game->FlyButton->click(); }, market);

        if (c.drug >= 0) {
            EXPECT_TRUE(isRoll(draws.at(dayDraws), 9));
        } else {
            // Without drugs no draw of the flight may be a 1-in-9 roll.
            for (const auto& draw : draws) EXPECT_FALSE(isRoll(draw, 9)) << "no roll for a player without drugs";
        }
        const std::string expected = "Airport security is on your tail! What were you thinking trying to carry drugs into " +
                                     Globals::umbrellas[destination]->GetName() + "?!";
        EXPECT_EQ(windowsSaying(vt::Q(expected)), c.stopped ? 1 : 0);
        // Airport security counts as a police encounter in the same stat as the boost's chase.
        EXPECT_EQ(Globals::stats[3], c.stopped ? 1 : 0);
        EXPECT_EQ(game->currentUmbrella, destination);
        // Closes the open fight, so the next case starts with no window open.
        if (c.stopped) runFromThePolice();
    }
}

}  // namespace
