// The price history on screens of other scales: the graph is drawn for the screen's device pixels
// and shown pixel for pixel, not drawn for the window's units and stretched, which smears its
// text and draws its lines one pixel thick or two; moved to a screen of another scale, it is
// drawn anew. Copies of this program play the window's cases at 125 %, at 200 % and across two
// screens of different scales.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QJsonObject>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <cmath>
#include <set>
#include <string>

#include "charts/PriceHistory.h"
#include "core/DealingControls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "game/Dealing.h"
#include "support/GameFixture.h"
#include "support/PixelRuns.h"
#include "support/ProgramCopy.h"
#include "support/TestEnv.h"

namespace {

constexpr QRgb kGridColour = 0xAFAFAF;

class HistoryOnThisScreen : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Globals::umbrellas = MakeTestAreas({"Harbor"});
        TestGame start;
        start.pump = true;
        Dealing* game = StartTestGame(start);
        // A few days give the graph a price line.
        for (int day = 0; day < 5; ++day) game->go();
        game->PriceHistoryBevel->click();
        Pump();
        history = Maintenance::ph;
        ASSERT_NE(history, nullptr);
        canvas = history->priceGraph;
    }

    PriceHistory* history = nullptr;
    GameCanvas* canvas = nullptr;
};

QString RatioText(qreal ratio) { return QString::number(ratio); }

TEST_F(HistoryOnThisScreen, TheGraphIsShownPixelForPixel) {
    const qreal ratio = canvas->devicePixelRatioF();
    RecordProperty("ratio", RatioText(ratio).toStdString());
    const vt::Picture picture = canvas->Backdrop();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->devicePixelRatio(), ratio);

    const QImage shown = canvas->grab().toImage();
    EXPECT_TRUE(picture->rect().contains(shown.rect())) << "the picture covers the canvas";
    const QRect both = shown.rect() & picture->rect();
    int differing = 0;
    for (int y = 0; y < both.height(); ++y) {
        for (int x = 0; x < both.width(); ++x) differing += shown.pixel(x, y) != picture->pixel(x, y) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0) << "of " << both.width() << " x " << both.height() << " pixels";

    // What the player sees of it: every grid line across the middle of the plot equally thick.
    const std::vector<PixelRun> grid = RunsDownColumn(shown, shown.width() / 2, kGridColour);
    EXPECT_GE(grid.size(), 5u);
    for (const PixelRun& line : grid) EXPECT_EQ(line.length, std::lround(ratio)) << "grid line at " << line.start;
}

TEST_F(HistoryOnThisScreen, OnAScreenOfAnotherScaleTheGraphIsDrawnAnew) {
    std::set<qreal> ratios;
    for (QScreen* screen : QGuiApplication::screens()) {
        SCOPED_TRACE(screen->name().toStdString());
        history->move(screen->availableGeometry().topLeft() + QPoint(40, 40));
        Pump();
        ASSERT_EQ(history->screen(), screen);
        const qreal ratio = screen->devicePixelRatio();
        EXPECT_EQ(canvas->devicePixelRatioF(), ratio);
        ASSERT_NE(canvas->Backdrop(), nullptr);
        EXPECT_EQ(canvas->Backdrop()->devicePixelRatio(), ratio);
        ratios.insert(ratio);
    }
    QStringList seen;
    for (qreal ratio : ratios) seen << RatioText(ratio);
    RecordProperty("ratios", seen.join(",").toStdString());
}

struct ScaledScreens {
    const char* name;
    ProgramCopy copy;
    const char* openingRatio;  // of the screen the window opens on
    const char* ratios;        // of every screen, lowest first
};

const char* const kWideScreen = R"([{"name": "Wide", "x": 0, "y": 0, "width": 2732, "height": 1536}])";

const ScaledScreens kScaledScreens[] = {
    {"125 %", {kWideScreen, {{"QT_SCALE_FACTOR", "1.25"}}}, "1.25", "1.25"},
    {"200 %", {kWideScreen, {{"QT_SCALE_FACTOR", "2"}}}, "2", "2"},
    {"100 % beside 125 %",
     {R"([{"name": "Left", "x": 0, "y": 0, "width": 1366, "height": 768},
          {"name": "Right", "x": 1366, "y": 0, "width": 1708, "height": 960}])",
      {{"QT_SCREEN_SCALE_FACTORS", "Left=1;Right=1.25"}}},
     "1",
     "1,1.25"},
};

}  // namespace

TEST(HistoryOnScaledScreens, IsDrawnForEachScreensPixels) {
    TestFolder folder;
    ASSERT_TRUE(folder.isValid());
    for (const ScaledScreens& screens : kScaledScreens) {
        SCOPED_TRACE(screens.name);
        const CopyRun run = RunProgramCopy(screens.copy, "HistoryOnThisScreen.*", folder.path());
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        ASSERT_FALSE(run.report.isEmpty()) << run.output.toStdString();
        EXPECT_EQ(run.report["tests"].toInt(), 2);
        EXPECT_EQ(run.report["failures"].toInt(), 0);
        for (const QJsonObject& test : ReportedTests(run.report)) {
            const QString name = test["name"].toString();
            const QString property = name == "TheGraphIsShownPixelForPixel" ? "ratio" : "ratios";
            const char* expected = property == "ratio" ? screens.openingRatio : screens.ratios;
            EXPECT_EQ(test[property].toString(), expected) << name.toStdString();
        }
    }
}
