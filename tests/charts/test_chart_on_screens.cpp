// The price chart's list is as tall as its heading and twelve rows: on a screen scaled by 125 %
// its heading must not grow by the rounding of the scaled font, or the last drug's row slips
// under the list's lower edge and its letters are cut. Copies of this program look at 125 % and
// 150 %.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QJsonObject>
#include <QTreeWidgetItem>

#include "charts/PriceChart.h"
#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "game/Dealing.h"
#include "support/GameFixture.h"
#include "support/ProgramCopy.h"
#include "support/TestEnv.h"

namespace {

class ChartOnThisScreen : public GameTest {};

TEST_F(ChartOnThisScreen, TheLastDrugsRowIsWhole) {
    Globals::umbrellas = MakeTestAreas({"Harbor"});
    TestGame start;
    start.pump = true;
    Dealing* game = StartTestGame(start);
    game->PriceChartBevel->click();
    Pump();
    PriceChart* chart = Maintenance::pc;
    ASSERT_NE(chart, nullptr);
    ZebraListBox* list = chart->pricebox;
    ASSERT_EQ(list->ListCount(), 12) << "sixteen drugs less the four off the market";
    RecordProperty("ratio", QString::number(list->devicePixelRatioF()).toStdString());

    const QRect lastRow = list->visualItemRect(list->topLevelItem(list->ListCount() - 1));
    const int lastRowBottom = lastRow.bottom() + 1;
    RecordProperty("heading", list->header()->height());
    // The list's lower border may cover the last row's lowest pixel, as it does on every scale.
    EXPECT_LE(lastRowBottom, list->viewport()->height() + 1)
        << "heading " << list->header()->height() << ", rows of " << lastRow.height();
    EXPECT_EQ(list->header()->height(), list->RowHeight() + 1) << "the heading is one pixel taller than a row";
}

struct Scale {
    const char* name;
    const char* factor;
};

const Scale kScales[] = {{"125 %", "1.25"}, {"150 %", "1.5"}};

}  // namespace

TEST(ChartOnScaledScreens, ShowsEveryRowWhole) {
    TestFolder folder;
    ASSERT_TRUE(folder.isValid());
    for (const Scale& scale : kScales) {
        SCOPED_TRACE(scale.name);
        ProgramCopy copy{R"([{"name": "Wide", "x": 0, "y": 0, "width": 2732, "height": 1536}])",
                         {{"QT_SCALE_FACTOR", scale.factor}}};
        const CopyRun run = RunProgramCopy(copy, "ChartOnThisScreen.*", folder.path());
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        ASSERT_FALSE(run.report.isEmpty()) << run.output.toStdString();
        EXPECT_EQ(run.report["tests"].toInt(), 1);
        EXPECT_EQ(run.report["failures"].toInt(), 0) << run.output.toStdString();
        for (const QJsonObject& test : ReportedTests(run.report)) {
            EXPECT_EQ(test["ratio"].toString(), scale.factor);
        }
    }
}
