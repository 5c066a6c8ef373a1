// The line graph: how its ranges, marks and lines are filled, and the picture it draws from them.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "charts/PriceHistory.h"
#include "charts/QFLineGraph.h"
#include "core/Drug.h"
#include "support/PixelRuns.h"
#include "support/TestEnv.h"

namespace {

// Each constant is compared with pixels read through at(), which keeps only the low 24 bits, so a
// constant matches only if it has no bits above those.
constexpr Color kBlack = RGB(0, 0, 0);
constexpr Color kWhite = RGB(255, 255, 255);
constexpr Color kRed = RGB(255, 0, 0);
constexpr Color kGrid = RGB(175, 175, 175);

// Drops the alpha byte so that a pixel can be compared with a Color; for example an opaque pure
// red pixel, 0xFFFF0000, becomes 0xFF0000.
Color at(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// Counts exact colour matches. The area is clipped to the picture first, so a probe that reaches
// past an edge counts only the part inside and never reads outside the image.
int count(const QImage& image, Color c, const QRect& area) {
    int n = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) n += at(image, x, y) == c ? 1 : 0;
    }
    return n;
}

// Bounds of every pixel of the colour; empty when there is none.
QRect extent(const QImage& image, Color c, const QRect& area) {
    // A default QRect is null, and uniting a null rect with another gives that other rect, so the
    // first matching pixel starts the bounds and later ones widen them.
    QRect found;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (at(image, x, y) == c) found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

// Text is smoothed, so its pixels are dark rather than exactly the drawing colour.
QRect darkExtent(const QImage& image, const QRect& area) {
    QRect found;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            // Any pixel darker than middle grey counts, whatever its hue, so black text and its
            // smoothed edge pixels are both found.
            if (qGray(image.pixel(x, y)) < 128) found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

QRect reddishExtent(const QImage& image, const QRect& area) {
    QRect found;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Takes pure red and the pinkish edge pixels of smoothed red text on a light
            // background, but not white, grey or black.
            if (c.red() > 200 && c.green() < 200 && c.blue() < 200) found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

// Centres of the dots of the colour: places where a whole 3 x 3 block has it, which a one-pixel
// segment never fills. Returned from left to right.
std::vector<QPoint> dotCentres(const QImage& image, Color c) {
    // Each rectangle gathers the solid 3 x 3 centres of one dot. A radius-2 dot is 5 x 5, and its
    // solid centres form a 3 x 3 block that collapses into one rectangle whose centre is the dot's
    // centre.
    std::vector<QRect> dots;
    // Starts at 1 and stops one short of each edge so the 3 x 3 block around (x, y) always lies
    // inside the picture.
    for (int y = 1; y + 1 < image.height(); ++y) {
        for (int x = 1; x + 1 < image.width(); ++x) {
            bool solid = true;
            for (int dy = -1; dy <= 1 && solid; ++dy) {
                for (int dx = -1; dx <= 1 && solid; ++dx) solid = at(image, x + dx, y + dy) == c;
            }
            if (!solid) continue;
            const QRect core(x, y, 1, 1);
            // A new centre joins the first group within 2 pixels of it. Two dots drawn that close
            // together would merge into one, so tests only use points that lie further apart.
            auto near = std::find_if(dots.begin(), dots.end(), [&](const QRect& d) { return d.adjusted(-2, -2, 2, 2).intersects(core); });
            if (near == dots.end()) {
                dots.push_back(core);
            } else {
                *near |= core;
            }
        }
    }
    std::vector<QPoint> centres;
    for (const QRect& d : dots) centres.push_back(d.center());
    // Only x is compared and std::sort is not stable, so dots in the same column come back in no
    // set order; the single-day test sorts them again by y.
    std::sort(centres.begin(), centres.end(), [](const QPoint& a, const QPoint& b) { return a.x() < b.x(); });
    return centres;
}

// Where the ticks of an axis were drawn, read from the picture: the black pixels along a line
// that crosses every tick and nothing else.
std::vector<int> tickRows(const QImage& image, int column) {
    // Every black pixel in the column is listed on its own, so a tick two pixels thick would
    // appear twice. The column has to cross the ticks and nothing else black, such as labels or
    // the axis.
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (at(image, column, y) == kBlack) rows.push_back(y);
    }
    return rows;
}

std::vector<int> tickColumns(const QImage& image, int row) {
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        if (at(image, x, row) == kBlack) columns.push_back(x);
    }
    return columns;
}

// The plot area of the last drawing, in picture coordinates.
QRect plotArea(const QFLineGraph& g) { return QRect(g.GetLeftSpace(), g.GetTopSpace(), g.GetGraphWidth(), g.GetGraphHeight()); }

// A graph without legend or marks, to look at one element at a time.
void strip(QFLineGraph& g) {
    // A request of -1 is stored as -2, the same value a new graph has, which draws no marks.
    g.SetLegend(0);
    g.SetXMarks(-1);
    g.SetYMarks(-1);
}

// The fixture supplies responder_, which collects the messages the graph shows; ShowVersion is
// checked through it.
class LineGraphTest : public GameTest {};

// ---- Filling the model --------------------------------------------------------------------------

struct RangeCase {
    const char* name;
    // {-1, -1} is still passed to SetXRange, because -1 is the value the graph reads as an unset
    // range.
    std::pair<double, double> presetX;  // {-1, -1}: left unset
    std::vector<std::pair<double, double>> points;
    double xMin, xMax, yMin, yMax;
};

TEST_F(LineGraphTest, RangesStartAtTheFirstPointAndOnlyWiden) {
    // Traces: with 1..30 set, x = 0.5 lowers the minimum and 45 raises the maximum, while y starts
    // at 1 and is widened to 2. A point at x = -1 stores -1, which reads as unset, so x = 6 starts
    // afresh at 6..6. In the last case -3 then -1 makes the maximum -1, so -2 starts again.
    const std::vector<RangeCase> cases = {
        {"one point", {-1, -1}, {{5, 7}}, 5, 5, 7, 7},
        {"a second point widens", {-1, -1}, {{5, 7}, {2, 9}}, 2, 5, 7, 9},
        {"a set range takes in points outside it", {1, 30}, {{0.5, 1}, {45, 2}, {10, 1.5}}, 0.5, 45, 1, 2},
        {"points inside a set range change nothing", {1, 30}, {{3, 1}, {20, 1}}, 1, 30, 1, 1},
        {"a point at -1 leaves the range unset", {-1, -1}, {{-1, 4}, {6, 4}}, 6, 6, 4, 4},
        {"an upper end that became -1 counts as unset", {-1, -1}, {{-3, 0}, {-1, 0}, {-2, 0}}, -2, -2, 0, 0},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        QFLineGraph g;
        // Called in every case, including {-1, -1}, so an explicit unset range is shown to behave
        // like no call.
        g.SetXRange(c.presetX.first, c.presetX.second);
        const int line = g.NewLine("L", kRed);
        for (auto [x, y] : c.points) g.NewPoint(line, x, y);
        EXPECT_EQ(g.GetXMin(), c.xMin);
        EXPECT_EQ(g.GetXMax(), c.xMax);
        EXPECT_EQ(g.GetYMin(), c.yMin);
        EXPECT_EQ(g.GetYMax(), c.yMax);
        // Every point is kept, even those whose range was later restarted.
        EXPECT_EQ(g.Line(line).Points().size(), c.points.size());
    }
}

TEST_F(LineGraphTest, ARangeSetAfterThePointsReplacesTheWidenedOne) {
    // The points alone would widen y to 500..900; the later SetYRange overwrites both ends instead
    // of widening further.
    QFLineGraph g;
    const int line = g.NewLine("L", kRed);
    g.NewPoint(line, 1, 500);
    g.NewPoint(line, 2, 900);
    g.SetYRange(100, 1000);
    EXPECT_EQ(g.GetYMin(), 100);
    EXPECT_EQ(g.GetYMax(), 1000);
}

TEST_F(LineGraphTest, PointsForALineThatDoesNotExistAreIgnored) {
    QFLineGraph g;
    g.NewPoint(0, 5, 5);
    g.NewLine("L", kRed);
    g.NewPoint(1, 9, 9);
    g.NewPoint(-1, 9, 9);
    EXPECT_EQ(g.GetXMax(), -1.0) << "the range stays unset";
    EXPECT_TRUE(g.Line(0).Points().empty());
}

TEST_F(LineGraphTest, MarkRequestsAreStoredAsStepCounts) {
    // A request for n marks is stored as n - 1 steps between them: 10 marks give 9. A request of 0
    // gives -1, meaning choose from the width, and -1 gives -2, meaning no marks.
    const std::vector<std::pair<int, int>> cases = {{10, 9}, {11, 10}, {1, 0}, {0, -1}, {-1, -2}};
    for (auto [requested, stored] : cases) {
        QFLineGraph g;
        g.SetXMarks(requested);
        g.SetYMarks(requested);
        EXPECT_EQ(g.GetXMarks(), stored) << requested;
        EXPECT_EQ(g.GetYMarks(), stored) << requested;
    }
    QFLineGraph fresh;
    EXPECT_EQ(fresh.GetXMarks(), -2) << "a new graph draws no marks until asked";
    EXPECT_EQ(fresh.GetYMarks(), -2);
}

TEST_F(LineGraphTest, LinesAreNumberedFromZeroAgainAfterAReset) {
    QFLineGraph g;
    EXPECT_EQ(g.NewLine("a", kRed), 0);
    // Called without a colour, so the line gets a random one; the next test covers those colours.
    EXPECT_EQ(g.NewLine("b"), 1);
    g.SetXRange(1, 9);
    g.ResetGraph();
    EXPECT_EQ(g.LineCount(), 0);
    EXPECT_EQ(g.NewLine("c", kRed), 0);
    // ResetGraph drops the lines and restarts the numbering, but the earlier 1..9 range survives
    // it.
    EXPECT_EQ(g.GetXMax(), 9) << "a reset keeps the ranges";
    EXPECT_EQ(g.Line(0).GetLabel(), "c");
    EXPECT_EQ(g.Line(0).GetColor(), kRed);
}

TEST_F(LineGraphTest, RandomLineColoursNeverUseAFullChannel) {
    QFLineGraph g;
    bool sawDifferentColours = false;
    for (int i = 0; i < 300; ++i) {
        const Color c = g.Line(g.NewLine("random")).GetColor();
        EXPECT_LT((c >> 16) & 0xFF, 255u);
        EXPECT_LT((c >> 8) & 0xFF, 255u);
        EXPECT_LT(c & 0xFF, 255u);
        sawDifferentColours = sawDifferentColours || c != g.Line(0).GetColor();
    }
    EXPECT_TRUE(sawDifferentColours);
}

TEST_F(LineGraphTest, NoPictureBeforeTheFirstDrawing) {
    QFLineGraph g;
    EXPECT_EQ(g.GetGraph(), nullptr);
    // GetGraph hands back the same picture object that the latest DrawGraph returned, not a copy
    // drawn anew.
    const vt::Picture picture = g.DrawGraph(200, 150);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(g.GetGraph(), picture);
    EXPECT_EQ(picture->size(), QSize(200, 150));
}

TEST_F(LineGraphTest, ShowVersionNamesTheClass) {
    QFLineGraph().ShowVersion();
    ASSERT_EQ(responder_->shown.size(), 1u);
    // The message is collected by the fixture's responder rather than shown on screen.
    EXPECT_EQ(responder_->shown[0].message, "QFLineGraph 1.0");
}

// ---- Background -----------------------------------------------------------------------------------

TEST_F(LineGraphTest, TheLastBackgroundSetterDecides) {
    QFLineGraph plain;
    strip(plain);
    // The gradient is set first and the plain colour last. Pixel (2, 2) lies in the margin, which
    // strip leaves free of marks and legend.
    plain.SetBackGradient(RGB(0, 0, 90), RGB(0, 0, 200), 1);
    plain.SetBackColor(RGB(10, 120, 30));
    EXPECT_EQ(at(*plain.DrawGraph(100, 100), 2, 2), RGB(10, 120, 30));

    QFLineGraph gradient;
    strip(gradient);
    gradient.SetBackColor(RGB(10, 120, 30));
    // Plain colour first and gradient last. Direction 1 begins at the top row, so (2, 0) carries
    // the top colour exactly.
    gradient.SetBackGradient(RGB(0, 0, 90), RGB(0, 0, 200), 1);
    EXPECT_EQ(at(*gradient.DrawGraph(100, 100), 2, 0), RGB(0, 0, 90));
}

struct GradientCase {
    int direction;
    QPoint first, last;  // pixels drawn first and last in the picture
};

TEST_F(LineGraphTest, GradientsRunFromTheTopColourToTheBottomColourInTheirDirection) {
    const int w = 120, h = 80;
    // The last pixel row or column is one gradient step short of the bottom colour.
    const int oneStep = 2 * 200 / std::min(w, h) + 1;
    // As the cases show, direction 1 runs top to bottom, 2 right to left, 3 bottom to top and 4
    // left to right; first is the starting edge and last the far one.
    const std::vector<GradientCase> cases = {
        {1, {5, 0}, {5, h - 1}}, {2, {w - 1, 5}, {0, 5}}, {3, {5, h - 1}, {5, 0}}, {4, {0, 5}, {w - 1, 5}}};
    // Both colour orders are drawn, so each channel is checked both rising and falling.
    for (const auto& [top, bottom] : std::vector<std::pair<Color, Color>>{{RGB(20, 40, 60), RGB(220, 240, 250)},
                                                                           {RGB(220, 240, 250), RGB(20, 40, 60)}}) {
        for (const GradientCase& c : cases) {
            SCOPED_TRACE(c.direction);
            QFLineGraph g;
            strip(g);
            g.SetBackGradient(top, bottom, c.direction);
            const QImage image = *g.DrawGraph(w, h);
            EXPECT_EQ(at(image, c.first.x(), c.first.y()), top);
            const Color end = at(image, c.last.x(), c.last.y());
            // The shifts pick out red, green and blue in turn.
            for (int shift : {16, 8, 0}) {
                EXPECT_NEAR(static_cast<int>((end >> shift) & 0xFF), static_cast<int>((bottom >> shift) & 0xFF), oneStep);
            }
        }
    }
}

TEST_F(LineGraphTest, AnUnknownGradientDirectionLeavesTheBlankPicture) {
    // Only directions 1 to 4 draw a gradient, so 0 and 5 leave the picture's initial white,
    // sampled here in the top margin.
    for (int direction : {0, 5}) {
        QFLineGraph g;
        strip(g);
        g.SetBackGradient(RGB(0, 0, 90), RGB(0, 0, 200), direction);
        const QImage image = *g.DrawGraph(60, 60);
        EXPECT_EQ(at(image, 30, 5), kWhite) << direction;
    }
}

// ---- Margins, legend and marks --------------------------------------------------------------------

TEST_F(LineGraphTest, AxisTitlesAndATopLegendMakeRoomAboveAndBelow) {
    QFLineGraph g;
    g.SetLabelAxes(true);
    g.SetXRange(0, 10);
    g.SetYRange(0, 10);
    g.NewLine("Acid", kRed);
    const QImage image = *g.DrawGraph(400, 300);
    // With 300 pixels of height, the plot gets 300 - 45 - 50 = 205, as checked below.
    EXPECT_EQ(g.GetTopSpace(), 45) << "10 + a one-row legend of 25 + 10";
    EXPECT_EQ(g.GetBottomSpace(), 50);
    EXPECT_GT(g.GetLeftSpace(), 30) << "and the top value's label widens the left margin";
    EXPECT_EQ(g.GetGraphHeight(), 300 - 45 - 50);
    // The legend box is centred on the picture, its frame at y = 10, its colour square inside it.
    EXPECT_EQ(at(image, 200, 10), kBlack);
    const QRect square = extent(image, kRed, QRect(0, 0, 400, 45));
    // The square sits 6 pixels inside the box frame on each side, at 10 + 6 = 16 from the top.
    EXPECT_EQ(square.size(), QSize(13, 13));
    EXPECT_EQ(square.top(), 16);
    const QRect box = extent(image, kBlack, QRect(0, 10, 400, 1));
    EXPECT_NEAR(box.center().x(), 200, 1);
    EXPECT_EQ(square.left(), box.left() + 6) << "the square's frame sits at (5, 5) within the box";
}

TEST_F(LineGraphTest, LegendItemsThatDoNotFitStartNewRowsAcrossTheAvailableWidth) {
    QFLineGraph g;
    g.SetXMarks(-1);
    g.SetYMarks(-1);
    for (int i = 0; i < 6; ++i) g.NewLine("A rather long line label " + std::to_string(i), kRed);
    const QImage image = *g.DrawGraph(300, 400);
    // Derives the row count from the top margin: for example, a top space of 85 gives (85 - 25) /
    // 20 = 3 rows, and the next line checks that 10 + 60 + 5 + 10 gives 85 back.
    const int rows = (g.GetTopSpace() - 10 - 10 - 5) / 20;
    EXPECT_GT(rows, 1);
    EXPECT_EQ(g.GetTopSpace(), 10 + rows * 20 + 5 + 10);
    const QRect frame = extent(image, kBlack, QRect(0, 10, 300, 1));
    // 300 pixels less 10 on each side and 20 more leave 260.
    EXPECT_EQ(frame.width(), 300 - 10 - 10 - 20) << "the box takes the full available width";
}

struct SideLegend {
    int position;
    bool right;
};

TEST_F(LineGraphTest, VerticalLegendsSitBesideThePlotCentredOnTheHeight) {
    // As the cases show, position 2 puts the legend on the right, while 4, 5 and -1 all put it on
    // the left.
    for (SideLegend c : std::vector<SideLegend>{{2, true}, {4, false}, {5, false}, {-1, false}}) {
        SCOPED_TRACE(c.position);
        QFLineGraph g;
        g.SetXMarks(-1);
        g.SetYMarks(-1);
        g.SetLegend(c.position);
        g.NewLine("Weed", kRed);
        g.NewLine("Hash", RGB(0, 0, 255));
        const QImage image = *g.DrawGraph(400, 300);
        const QRect squares = extent(image, kRed, image.rect()) | extent(image, RGB(0, 0, 255), image.rect());
        EXPECT_EQ(g.GetTopSpace(), 10);
        const int boxHeight = 2 * 20 + 5;
        // Two rows make a box 45 tall; centred on 300 it starts at int(150 - 22.5) = 127, and its
        // first square starts 6 below, at 133.
        EXPECT_EQ(squares.top(), static_cast<int>(300 / 2.0 - boxHeight / 2.0) + 6);
        if (c.right) {
            // Right of x = 300 in a 400-wide picture, which only a legend in the right margin
            // reaches.
            EXPECT_GT(squares.left(), 300);
            EXPECT_GT(g.GetRightSpace(), 10 + 30);
        } else {
            EXPECT_EQ(squares.left(), 10 + 6);
            EXPECT_GT(g.GetLeftSpace(), 10 + 30 + 20);
        }
    }
}

TEST_F(LineGraphTest, YMarksSplitTheRangeIntoEqualStepsFromBottomToTop) {
    QFLineGraph g;
    g.SetLegend(0);
    g.SetXRange(0, 10);
    g.SetYRange(0, 100);
    // Eleven marks are stored as 10 steps. A plot 190 high then puts the marks 19 pixels apart, at
    // row top + (10 - k) * 19 for mark k counted from the bottom.
    g.SetYMarks(11);
    const QImage image = *g.DrawGraph(300, 230);
    ASSERT_EQ(g.GetGraphHeight(), 190);
    for (int k = 0; k <= 10; ++k) {
        SCOPED_TRACE(k);
        const int row = g.GetTopSpace() + (10 - k) * 19;
        // A 3-pixel-tall probe centred on the expected row in the tick column, 8 left of the plot,
        // must hold exactly one black pixel.
        EXPECT_EQ(count(image, kBlack, QRect(g.GetLeftSpace() - 8, row - 1, 1, 3)), 1) << "one tick";
        // The x axis covers the lowest grid line.
        if (k > 0) {
            EXPECT_EQ(count(image, kGrid, QRect(g.GetLeftSpace() + 20, row - 1, 1, 3)), 1) << "grid line";
        }
    }
    // The whole tick column holds only these 11 ticks and nothing else black.
    EXPECT_EQ(count(image, kBlack, QRect(g.GetLeftSpace() - 8, 0, 1, 230)), 11) << "no other ticks";
}

TEST_F(LineGraphTest, GridLinesFollowTheirSwitches) {
    struct Case {
        bool xGrid, yGrid;
    };
    for (Case c : std::vector<Case>{{true, false}, {false, true}, {true, true}, {false, false}}) {
        SCOPED_TRACE(std::to_string(c.xGrid) + std::to_string(c.yGrid));
        QFLineGraph g;
        g.SetLegend(0);
        g.SetXRange(0, 10);
        g.SetXMarks(11);
        g.SetYRange(0, 100);
        g.SetYMarks(11);
        g.SetGridLines(c.xGrid, c.yGrid);
        // As in the mark test above, the plot is 190 high and the horizontal marks lie 19 apart.
        const QImage image = *g.DrawGraph(330, 230);
        const QRect plot = plotArea(g);
        // 19 * 5 + 9 lands half way between two horizontal grid lines, and plot.width() / 20 lands
        // half way between the first two vertical ones. A probe at either place therefore finds
        // grey only from lines that cross it, so the cases show the first switch drawing the
        // horizontal lines and the second the vertical ones.
        const int betweenRows = g.GetTopSpace() + 19 * 5 + 9;
        const int betweenColumns = g.GetLeftSpace() + plot.width() / 20;
        EXPECT_EQ(count(image, kGrid, QRect(plot.left() + 1, betweenRows, plot.width() - 1, 1)) > 0, c.yGrid);
        EXPECT_EQ(count(image, kGrid, QRect(betweenColumns, plot.top(), 1, plot.height())) > 0, c.xGrid);
    }
}

TEST_F(LineGraphTest, MarkCountsOfZeroAreChosenFromThePlotWidth) {
    QFLineGraph g;
    g.SetLegend(0);
    g.SetXRange(0, 10);
    g.SetYRange(0, 10);
    g.SetXMarks(0);
    g.SetYMarks(0);
    // 320 less the 10-pixel margins leaves 300, which gives 300 / 30 - 1 = 9 x steps and 300 / 20
    // - 1 = 14 y steps, both stored as step counts.
    g.DrawGraph(320, 200);
    EXPECT_EQ(g.GetXMarks(), 300 / 30 - 1) << "measured before the y labels widen the margin";
    EXPECT_EQ(g.GetYMarks(), 300 / 20 - 1) << "the width, not the height";
}

TEST_F(LineGraphTest, ASingleMarkSitsAtTheLowerEndOfItsAxis) {
    QFLineGraph g;
    g.SetLegend(0);
    g.SetXRange(0, 10);
    g.SetYRange(0, 10);
    // One mark is stored as 0 steps; the single tick then sits at the range's lower end, at the
    // bottom row for y and the left edge for x.
    g.SetYMarks(1);
    g.SetXMarks(1);
    const QImage image = *g.DrawGraph(300, 200);
    const int bottom = 200 - g.GetBottomSpace();
    EXPECT_EQ(count(image, kBlack, QRect(g.GetLeftSpace() - 8, 0, 1, 200)), 1);
    EXPECT_EQ(at(image, g.GetLeftSpace() - 8, bottom), kBlack);
    EXPECT_EQ(count(image, kBlack, QRect(0, bottom + 8, 300, 1)), 1);
    EXPECT_EQ(at(image, g.GetLeftSpace(), bottom + 8), kBlack);
}

// ---- The data ---------------------------------------------------------------------------------------

TEST_F(LineGraphTest, PointsAndSegmentsLandAtTheirScaledPlaces) {
    QFLineGraph g;
    strip(g);
    // The two points are the ranges' corners, so they map onto the plot's lower-left and
    // upper-right corners.
    g.SetXRange(0, 100);
    g.SetYRange(0, 50);
    g.SetPointRadius(2);
    const int line = g.NewLine("L", kRed);
    g.NewPoint(line, 0, 0);
    g.NewPoint(line, 100, 50);
    const QImage image = *g.DrawGraph(300, 200);
    const QRect plot = plotArea(g);
    EXPECT_DOUBLE_EQ(g.GetXScale(), 100.0 / plot.width());
    EXPECT_DOUBLE_EQ(g.GetYScale(), 50.0 / plot.height());
    const QRect red = extent(image, kRed, image.rect());
    // y = 0 maps to row top + height, one below plot.bottom(), so a radius-2 dot reaches two rows
    // further down. x = 100 maps to left + width, which is plot.right() + 1.
    EXPECT_EQ(red.left(), plot.left() - 2) << "dots 2r + 1 across, centred on the points";
    EXPECT_EQ(red.bottom(), plot.top() + plot.height() + 2);
    EXPECT_NEAR(red.right(), plot.right() + 1 + 2, 1);
    EXPECT_NEAR(red.top(), plot.top() - 2, 1);
    EXPECT_EQ(at(image, plot.left() + plot.width() / 2, plot.top() + plot.height() / 2), kRed) << "the segment";
}

TEST_F(LineGraphTest, ARisingSeriesRisesOnScreenAndEachPointSitsAtItsValueOnTheAxes) {
    QFLineGraph g;
    g.SetLegend(0);
    g.SetGridLines(false, false);
    g.SetNumberFormats("#", "#");
    g.SetXRange(0, 10);
    g.SetXMarks(11);
    g.SetYRange(0, 100);
    g.SetYMarks(11);
    g.SetPointRadius(3);
    const int line = g.NewLine("L", kRed);
    const std::vector<std::pair<int, int>> points = {{1, 10}, {3, 40}, {6, 70}, {9, 90}};
    for (auto [x, y] : points) g.NewPoint(line, x, y);
    const QImage image = *g.DrawGraph(360, 240);
    // A height of 200 over 0..100 gives 2 pixels to a unit, so every value's row is a whole pixel.
    ASSERT_EQ(g.GetGraphHeight(), 200) << "2 pixels to a unit of y, so the rows are exact";

    // The axes as the player reads them: eleven ticks each, and the widest label ("100") at the
    // top tick, the narrowest ("0") at the bottom one.
    const std::vector<int> rows = tickRows(image, g.GetLeftSpace() - 8);
    const std::vector<int> columns = tickColumns(image, 240 - g.GetBottomSpace() + 8);
    ASSERT_EQ(rows.size(), 11u);
    ASSERT_EQ(columns.size(), 11u);
    // Dark pixels within 3 rows of the tick, between the picture's left edge and 12 pixels left of
    // the plot, measure that tick's value label.
    const auto labelWidth = [&](int row) { return darkExtent(image, QRect(0, row - 3, g.GetLeftSpace() - 12, 7)).width(); };
    EXPECT_GT(labelWidth(rows.front()), labelWidth(rows.back())) << "the y axis runs upwards";

    const std::vector<QPoint> dots = dotCentres(image, kRed);
    ASSERT_EQ(dots.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        const auto [x, y] = points[i];
        // Tick k of the y axis, counted from the bottom, stands for the value 10 k.
        EXPECT_EQ(dots[i].y(), rows[rows.size() - 1 - y / 10]) << "at the height of its value's tick";
        EXPECT_NEAR(dots[i].x(), columns[x], 1) << "above its day's tick";
        if (i == 0) continue;
        EXPECT_LT(dots[i].y(), dots[i - 1].y()) << "a higher value is drawn higher";
        // The segment from the previous dot climbs through the column half way between them.
        const int middle = (dots[i - 1].x() + dots[i].x()) / 2;
        const QRect segment = extent(image, kRed, QRect(middle, 0, 1, 240));
        ASSERT_FALSE(segment.isEmpty());
        EXPECT_GT(segment.top(), dots[i].y());
        EXPECT_LT(segment.bottom(), dots[i - 1].y());
    }
}

TEST_F(LineGraphTest, ASingleDayIsDrawnInTheMiddleOfTheXAxisAtItsValues) {
    QFLineGraph g;
    g.SetLegend(0);
    // A range from 1 to 1 has no width. The scale must still be finite and positive, and the lone
    // day must be drawn in the middle.
    g.SetXRange(1, 1);
    g.SetXMarks(3);
    g.SetYRange(0, 100);
    g.SetYMarks(11);
    g.SetPointRadius(3);
    const int line = g.NewLine("L", kRed);
    g.NewPoint(line, 1, 20);
    g.NewPoint(line, 1, 70);
    const QImage image = *g.DrawGraph(360, 240);
    ASSERT_EQ(g.GetGraphHeight(), 200);
    EXPECT_TRUE(std::isfinite(g.GetXScale()) && g.GetXScale() > 0);

    const QRect plot = plotArea(g);
    std::vector<QPoint> dots = dotCentres(image, kRed);
    ASSERT_EQ(dots.size(), 2u);
    // dotCentres orders only by x, which ties here, so they are put in order by row; the upper dot
    // comes first.
    std::sort(dots.begin(), dots.end(), [](const QPoint& a, const QPoint& b) { return a.y() < b.y(); });
    for (const QPoint& dot : dots) EXPECT_NEAR(dot.x(), plot.left() + plot.width() / 2, 1) << "centred across the plot";
    const int bottom = plot.top() + g.GetGraphHeight();
    // With 2 pixels to a unit, 70 lies 140 pixels above the plot's bottom row and 20 lies 40 above
    // it.
    EXPECT_EQ(dots[0].y(), bottom - 70 * 2) << "70 is the upper one";
    EXPECT_EQ(dots[1].y(), bottom - 20 * 2);
}

TEST_F(LineGraphTest, ARadiusOfZeroDrawsSegmentsButNoDots) {
    QFLineGraph single;
    strip(single);
    single.SetXRange(0, 10);
    single.SetYRange(0, 10);
    single.SetPointRadius(0);
    single.SetLabelYVals(true);
    single.NewPoint(single.NewLine("L", kRed), 5, 5);
    // A lone point has no segment, and with radius 0 it has no dot, so no pixel of exactly the
    // line's red appears.
    EXPECT_EQ(count(*single.DrawGraph(200, 200), kRed, QRect(0, 0, 200, 200)), 0);

    QFLineGraph two;
    strip(two);
    two.SetPointRadius(0);
    const int line = two.NewLine("L", kRed);
    two.NewPoint(line, 0, 0);
    two.NewPoint(line, 10, 10);
    // A 0..10 diagonal across a plot of nearly 180 pixels gives well over 100 red pixels from the
    // segment alone.
    EXPECT_GT(count(*two.DrawGraph(200, 200), kRed, QRect(0, 0, 200, 200)), 100);
}

TEST_F(LineGraphTest, PointLabelsStayInsideThePlotOnTheRight) {
    QFLineGraph g;
    strip(g);
    g.SetXRange(0, 100);
    g.SetYRange(0, 100);
    g.SetLabelXVals(true);
    g.SetLabelYVals(true);
    const int line = g.NewLine("L", kRed);
    g.NewPoint(line, 10, 50);
    g.NewPoint(line, 100, 50);
    const QImage image = *g.DrawGraph(400, 200);
    const QRect plot = plotArea(g);
    // Value 50 on a 0..100 range sits half way up: the plot's bottom row less 50 divided by the
    // units per pixel.
    const int row = g.GetTopSpace() + g.GetGraphHeight() - static_cast<int>(50 / g.GetYScale());
    // Just above the segment and the dots, where only the labels' smoothed text is drawn.
    const QRect labels(0, row - 4, 400, 3);
    const QRect text = reddishExtent(image, labels);
    ASSERT_FALSE(text.isEmpty());
    // x = 10 on a 0..100 range lies one tenth of the way across the plot.
    const int firstDot = plot.left() + plot.width() / 10;
    EXPECT_GT(text.left(), firstDot) << "the first label right of its dot";
    EXPECT_LE(text.right(), plot.right() - 2) << "the last label left of its dot";
    // The label of the point on the right edge is still drawn, within 40 pixels left of the plot's
    // right side.
    EXPECT_FALSE(reddishExtent(image, QRect(plot.right() - 40, row - 4, 36, 3)).isEmpty());
}

TEST_F(LineGraphTest, APointOutsideTheRangesIsDrawnOutsideThePlot) {
    QFLineGraph g;
    strip(g);
    const int line = g.NewLine("L", kRed);
    g.NewPoint(line, 0, 0);
    g.NewPoint(line, 10, 10);
    // The points had widened y to 0..10; the new range 0..5 puts y = 10 a whole plot height above
    // the top, into the margin.
    g.SetYRange(0, 5);
    const QImage image = *g.DrawGraph(300, 200);
    EXPECT_LT(extent(image, kRed, image.rect()).top(), g.GetTopSpace() - 5);
}

TEST_F(LineGraphTest, ASinglePointOrAFlatLineIsDrawnInTheMiddle) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> points;
    };
    // Neither case sets a range, so y widens from the points alone to a single value, 250..250.
    // The range has no height, yet the line must sit at the plot's middle.
    for (const Case& c : std::vector<Case>{{"one point", {{4, 250}}}, {"all equal", {{1, 250}, {2, 250}, {3, 250}}}}) {
        SCOPED_TRACE(c.name);
        QFLineGraph g;
        g.SetLegend(0);
        g.SetXMarks(3);
        g.SetYMarks(3);
        const int line = g.NewLine("L", kRed);
        for (auto [x, y] : c.points) g.NewPoint(line, x, y);
        const vt::Picture picture = g.DrawGraph(300, 200);
        ASSERT_NE(picture, nullptr);
        const QRect plot = plotArea(g);
        const QRect red = extent(*picture, kRed, picture->rect());
        ASSERT_FALSE(red.isEmpty());
        EXPECT_NEAR(red.center().y(), plot.center().y(), 2);
        EXPECT_TRUE(std::isfinite(g.GetYScale()) && g.GetYScale() > 0);
    }
}

TEST_F(LineGraphTest, HugeValuesDrawWithoutOverflow) {
    QFLineGraph g;
    g.SetLabelAxes(true);
    g.SetAxisLabels("Day", "Price");
    g.SetXMarks(5);
    g.SetYMarks(5);
    g.SetNumberFormats("#", "\\$###,###");
    const int line = g.NewLine("L", kRed);
    g.NewPoint(line, 1, 1);
    g.NewPoint(line, 2, 4e15);
    g.NewPoint(line, 3, 2);
    // x spans 1..3 from the points, so the points lie at the plot's left edge, centre and right
    // edge.
    g.SetYRange(0, 10);  // the middle point lies some 10^16 pixels above the picture
    const QImage image = *g.DrawGraph(300, 200);
    const QRect plot = plotArea(g);
    const QRect red = extent(image, kRed, QRect(plot.left(), 0, plot.width(), 200));
    ASSERT_FALSE(red.isEmpty());
    EXPECT_LE(red.top(), 1) << "both segments run off the top of the picture";
    // y = 1 on 0..10 lies one tenth of the plot above its bottom. That is the lowest point, and
    // the dot's radius accounts for the tolerance.
    EXPECT_NEAR(red.bottom(), plot.bottom() - plot.height() / 10, 3) << "from the points at 1 and 2";
    EXPECT_NEAR(red.left(), plot.left(), 2);
    EXPECT_NEAR(red.right(), plot.right(), 2);

    QFLineGraph wide;
    wide.SetXMarks(3);
    wide.SetYMarks(3);
    const int big = wide.NewLine("L", kRed);
    // A range of 2e300 must still produce a whole picture of the requested size.
    wide.NewPoint(big, -1e300, -1e300);
    wide.NewPoint(big, 1e300, 1e300);
    const vt::Picture picture = wide.DrawGraph(300, 200);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), QSize(300, 200));
}

// ---- Titles, sizes and repeated drawing -------------------------------------------------------------

TEST_F(LineGraphTest, AxisTitlesAreDrawnUnderAndBesideThePlot) {
    // Both graphs are set up alike, so only the titles differ; the matching left margins checked
    // next let the same probe regions be used on both pictures.
    const auto draw = [](const std::string& x, const std::string& y, QFLineGraph& g) {
        g.SetLegend(0);
        g.SetLabelAxes(true);
        g.SetAxisLabels(x, y);
        g.SetXRange(1, 15);
        g.SetXMarks(15);
        g.SetYRange(0, 500);
        g.SetYMarks(10);
        return *g.DrawGraph(450, 278);
    };
    QFLineGraph titled, untitled;
    const QImage with = draw("Day", "Drug Price", titled);
    const QImage without = draw("", "", untitled);
    ASSERT_EQ(titled.GetLeftSpace(), untitled.GetLeftSpace());
    const int h = 278;
    // Starts 26 pixels below the plot's bottom, below the tick labels, so only the x title can be
    // dark there. beforeLabels is the strip 24 pixels wide at the left, before the y value labels.
    const QRect underTicks(0, h - titled.GetBottomSpace() + 26, 450, titled.GetBottomSpace() - 26);
    const QRect beforeLabels(0, titled.GetTopSpace(), 24, titled.GetGraphHeight());
    EXPECT_TRUE(darkExtent(without, underTicks).isEmpty());
    EXPECT_TRUE(darkExtent(without, beforeLabels).isEmpty());
    const QRect xTitle = darkExtent(with, underTicks);
    ASSERT_FALSE(xTitle.isEmpty());
    EXPECT_NEAR(xTitle.center().x(), plotArea(titled).center().x(), 3) << "centred under the plot";
    const QRect yTitle = darkExtent(with, beforeLabels);
    ASSERT_FALSE(yTitle.isEmpty());
    EXPECT_GT(yTitle.height(), yTitle.width()) << "the y title reads upwards";
    EXPECT_NEAR(yTitle.center().y(), plotArea(titled).center().y(), 3);
}

TEST_F(LineGraphTest, PicturesTooSmallForTheirMarginsDrawWhatFits) {
    for (QSize size : {QSize(1, 1), QSize(40, 30), QSize(60, 300), QSize(300, 50)}) {
        // Encodes the size as width * 1000 + height; for example 40 x 30 shows as 40030.
        SCOPED_TRACE(size.width() * 1000 + size.height());
        QFLineGraph g;
        g.SetLabelAxes(true);
        g.SetAxisLabels("Day", "Price");
        g.SetXMarks(0);
        g.SetYMarks(10);
        g.SetLegend(2);
        const int line = g.NewLine("A label", kRed);
        g.NewPoint(line, 1, 1);
        g.NewPoint(line, 2, 5);
        const vt::Picture picture = g.DrawGraph(size.width(), size.height());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->size(), size);
    }
    QFLineGraph none;
    // A width or height of zero or less gives no picture at all, whereas any positive size gives a
    // picture of that size.
    EXPECT_EQ(none.DrawGraph(0, 100), nullptr);
    EXPECT_EQ(none.DrawGraph(100, -3), nullptr);
}

TEST_F(LineGraphTest, DrawingAgainStartsFromTheEnlargedMargins) {
    QFLineGraph g;
    g.SetLabelAxes(true);
    g.SetXRange(0, 10);
    g.SetYRange(0, 10);
    g.SetXMarks(5);
    g.SetYMarks(5);
    g.NewLine("L", kRed);
    // The margins grown during one drawing are kept, and the next drawing grows them again from
    // there. A second drawing at the same size therefore has a smaller plot, placed lower down.
    g.DrawGraph(400, 300);
    const QRect first = plotArea(g);
    g.DrawGraph(400, 300);
    const QRect second = plotArea(g);
    EXPECT_LT(second.width(), first.width());
    EXPECT_LT(second.height(), first.height());
    EXPECT_GT(second.top(), first.top());
}

}  // namespace

namespace {

// The price history's graph of a whole game whose price rose every day.
std::unique_ptr<QFLineGraph> risingPriceGraph(int days) {
    Drug drug("Acid");
    drug.SetMinPrice(1000);
    drug.SetMaxPrice(4500);
    std::vector<std::string> record;
    // The price rises by 30 a day from 1000; for example, 15 days run from 1000 to 1420.
    for (int day = 0; day < days; ++day) record.push_back(std::to_string(1000 + 30 * day));
    return PriceGraph(drug, 0, record, days);
}

// As the price history's window draws it at its default size and at narrower and larger ones.
TEST_F(LineGraphTest, AxisValuesNeverOverlapAndEachAxisKeepsSome) {
    // Four game lengths at three sizes make twelve drawings, and each one's value boxes are
    // compared pair by pair.
    for (int days : {15, 30, 60, 120}) {
        for (QSize size : {QSize(450, 278), QSize(250, 180), QSize(1200, 700)}) {
            SCOPED_TRACE(testing::Message() << days << " days at " << size.width() << "x" << size.height());
            std::unique_ptr<QFLineGraph> graph = risingPriceGraph(days);
            ASSERT_TRUE(graph->DrawGraph(size.width(), size.height()));
            const std::vector<QRect>& boxes = graph->AxisValueBoxes();
            for (size_t i = 0; i < boxes.size(); ++i) {
                for (size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " " << j;
            }
            EXPECT_GE(boxes.size(), 4u) << "at least the two ends of each axis";
        }
    }
}

// As screens at 100 %, 125 %, 150 % and 200 % show it: as many device pixels to a unit as the
// screen has, every place still in units, each line as thick as the others, the background whole,
// nothing of the legend's white outside its frame, and each value clear of its tick.
TEST_F(LineGraphTest, AtAnyPixelRatioTheGraphKeepsItsLayoutAndDrawsEvenLines) {
    const QSize size(450, 278);
    const std::unique_ptr<QFLineGraph> reference = risingPriceGraph(15);
    // Drawn at the default ratio; every ratio's margins and value boxes, in units, must equal
    // these.
    reference->DrawGraph(size.width(), size.height());
    for (double ratio : {1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        const std::unique_ptr<QFLineGraph> graph = risingPriceGraph(15);
        const vt::Picture picture = graph->DrawGraph(size.width(), size.height(), ratio);
        ASSERT_NE(picture, nullptr);
        const QImage& image = *picture;
        EXPECT_EQ(image.devicePixelRatio(), ratio);
        // Rounded up: at 1.25 the size becomes 562.5 x 347.5, which gives 563 x 348, and at 1.5 it
        // becomes 675 x 417.
        EXPECT_EQ(image.size(), QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)));
        const QRect plot = plotArea(*graph);
        EXPECT_EQ(plot, plotArea(*reference));
        EXPECT_EQ(graph->AxisValueBoxes(), reference->AxisValueBoxes());

        // Converts units to device pixels by truncation. thick is the ratio rounded half away from
        // zero: 1 at 1.0 and 1.25, and 2 at 1.5 and 2.0.
        const auto device = [ratio](double units) { return static_cast<int>(units * ratio); };
        const int thick = static_cast<int>(std::lround(ratio));
        const std::vector<PixelRun> grid = RunsDownColumn(image, device(plot.center().x()), kGrid);
        // The column through the plot's centre crosses nine grey runs, and the tick column 5 units
        // left of the plot crosses ten black runs.
        EXPECT_EQ(grid.size(), 9u) << "the lowest lies under the x axis";
        for (const PixelRun& line : grid) EXPECT_EQ(line.length, thick) << "grid line at " << line.start;
        const std::vector<PixelRun> ticks = RunsDownColumn(image, device(plot.left() - 5), kBlack);
        EXPECT_EQ(ticks.size(), 10u);
        for (const PixelRun& tick : ticks) EXPECT_EQ(tick.length, thick) << "tick at " << tick.start;
        // A strip 3 * thick wide, starting one line width left of the y axis at the plot's middle
        // height, must cross a single black run exactly one line wide.
        const QImage acrossAxis = image.copy(device(plot.left()) - thick, device(plot.center().y()), 3 * thick, 1);
        const std::vector<PixelRun> axis = RunsAlongRow(acrossAxis, 0, kBlack);
        ASSERT_EQ(axis.size(), 1u);
        EXPECT_EQ(axis[0].length, thick);

        // The picture's left column must hold no white, including its last device row, for example
        // row 347 at 1.25.
        EXPECT_EQ(count(image, kWhite, QRect(0, 0, 1, device(size.height()))), 0) << "a gap in the background";
        const QRect legendBand(0, device(5), image.width(), device(35));
        const QRect legendFrame = extent(image, kBlack, legendBand);
        // Equal counts mean every white pixel in the band lies inside the legend frame's bounds.
        EXPECT_EQ(count(image, kWhite, legendBand), count(image, kWhite, legendFrame));
        const QRect square = extent(image, kRed, legendFrame);
        ASSERT_FALSE(square.isEmpty());
        const QPoint middle = square.center();
        // Four 2-pixel probes, one just outside each side of the red square, must each hit the
        // black frame around it.
        const QRect besideSquare[] = {QRect(square.left() - 2, middle.y(), 2, 1), QRect(square.right() + 1, middle.y(), 2, 1),
                                      QRect(middle.x(), square.top() - 2, 1, 2), QRect(middle.x(), square.bottom() + 1, 1, 2)};
        for (const QRect& side : besideSquare) EXPECT_GT(count(image, kBlack, side), 0) << "the square's frame";

        for (const PixelRun& tick : ticks) {
            // In each tick's row, the last black run left of the axis is the tick itself; the
            // value label is then sought between 20 units and the tick's left end, and must end
            // more than 2 pixels before it.
            const std::vector<PixelRun> beforeAxis = RunsAlongRow(image.copy(0, tick.start, device(plot.left()), 1), 0, kBlack);
            ASSERT_FALSE(beforeAxis.empty());
            const int tickLeft = beforeAxis.back().start;
            const QRect value = darkExtent(image, QRect(device(20), tick.start - device(8), tickLeft - device(20), device(16)));
            ASSERT_FALSE(value.isEmpty()) << "value of the tick at " << tick.start;
            EXPECT_LT(value.right(), tickLeft - 2) << "value of the tick at " << tick.start;
        }
    }
}

}  // namespace
