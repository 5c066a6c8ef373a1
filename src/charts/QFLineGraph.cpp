#include "charts/QFLineGraph.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/Random.h"
#include "platform/Responder.h"
#include "platform/Text.h"

namespace {

constexpr int kTickTextSize = 10;
constexpr int kTitleTextSize = 12;
constexpr int kPointTextSize = 9;
constexpr double kUpwards = -1.5707963267948966;
const QColor kGridColor(175, 175, 175);
const QColor kWhite(255, 255, 255);
// Pixels off the picture beyond which a point's dot and label cannot reach into it.
constexpr int64_t kFarOff = 1 << 20;

int pixel(double v) { return vt::ToInt32(v); }

QColor qcolor(Color c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

int channel(Color c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

QFont fontOfSize(int size) {
    QFont font;
    font.setPixelSize(size);
    return font;
}

void setTextSize(QPainter& g, int size) { g.setFont(fontOfSize(size)); }

double textWidth(const QPainter& g, const std::string& text) {
    return QFontMetricsF(g.font(), g.device()).horizontalAdvance(vt::Q(text));
}

double textWidth(int size, const std::string& text, QPaintDevice* device) {
    return QFontMetricsF(fontOfSize(size), device).horizontalAdvance(vt::Q(text));
}

void drawText(QPainter& g, const std::string& text, int x, int y) { g.drawText(x, y, vt::Q(text)); }

// A line at x covers the unit from x to x + 1, as a fill from x does, and is a whole number of
// device pixels wide. One unit wide, a line on a screen of a fractional ratio (125 %) would cover
// one device pixel or two by where it falls; centred on x, as the painter draws it, it would reach
// back into the unit before x.
class Pencil {
public:
    Pencil(QPainter& g, const QColor& c) : g(g) {
        const qreal ratio = g.device()->devicePixelRatioF();
        const qreal width = std::max(1.0, std::round(ratio)) / ratio;
        g.setPen(QPen(c, width));
        g.setBrush(Qt::NoBrush);
        g.save();
        g.translate(width / 2.0, width / 2.0);
    }
    ~Pencil() { g.restore(); }
    Pencil(const Pencil&) = delete;
    Pencil& operator=(const Pencil&) = delete;

private:
    QPainter& g;
};

void frameRect(QPainter& g, Color c, int x, int y, int width, int height) {
    if (width < 1 || height < 1) return;
    const Pencil pencil(g, qcolor(c));
    g.drawRect(x, y, width - 1, height - 1);
}

void line(QPainter& g, const QColor& c, int x1, int y1, int x2, int y2) {
    const Pencil pencil(g, c);
    g.drawLine(x1, y1, x2, y2);
}

// A blank picture to draw on, in units of the graph with `ratio` device pixels to each, so that a
// screen of that ratio shows it pixel for pixel; what the graph does not paint stays white.
std::shared_ptr<QImage> newPicture(int width, int height, qreal ratio) {
    auto picture = std::make_shared<QImage>(qCeil(width * ratio), qCeil(height * ratio), QImage::Format_RGB32);
    picture->setDevicePixelRatio(ratio);
    picture->fill(kWhite);
    return picture;
}

// Pictures put into the graph inside a frame. At a fractional ratio a picture reaches past its
// units by part of a device pixel, and the frame's far lines may leave the last device pixel of
// their unit: the pictures end before those lines, so that no white shows outside the frame.
void drawFramed(QPainter& g, Color fore, const QRect& frame, const std::vector<std::pair<QPoint, const QImage*>>& pictures) {
    g.save();
    g.setClipRect(frame.adjusted(0, 0, -1, -1));
    for (const auto& [at, picture] : pictures) g.drawImage(at, *picture);
    g.restore();
    frameRect(g, fore, frame.x(), frame.y(), frame.width(), frame.height());
}

// The legend's item: a framed square in the line's colour, then its label.
void drawLegendItem(QPainter& g, Color fore, const QFLine& line, int x, int top, int baseline) {
    frameRect(g, fore, x, top, 15, 15);
    g.setPen(qcolor(fore));
    drawText(g, line.GetLabel(), x + 20, baseline);
    g.fillRect(x + 1, top + 1, 13, 13, qcolor(line.GetColor()));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// QFLine

QFLine::QFLine(QFLineGraph* graph, Color c, const std::string& label) : myColor(c), myGraph(graph), myLabel(label) {}

QFLine::QFLine(QFLineGraph* graph, const std::string& label) : myColor(0), myGraph(graph), myLabel(label) {
    vt::Random random;
    const int r = static_cast<int>(random.LessThan(255));
    const int g = static_cast<int>(random.LessThan(255));
    const int b = static_cast<int>(random.LessThan(255));
    myColor = RGB(r, g, b);
}

void QFLine::PlotPoint(double x, double y) { values.emplace_back(x, y); }

void QFLine::paint() {
    const double xScale = myGraph->GetXScale();
    const double yScale = myGraph->GetYScale();
    const double xMin = myGraph->GetXMin();
    const double yMin = myGraph->GetYMin();
    double previousX = 0.0;
    double previousY = 0.0;
    for (size_t i = 0; i < values.size(); ++i) {
        const double px = (values[i].x - xMin) / xScale;
        const double py = (values[i].y - yMin) / yScale;
        myGraph->PlotPoint(myColor, pixel(px), pixel(py));
        if (i > 0) myGraph->PlotLine(myColor, pixel(previousX), pixel(previousY), pixel(px), pixel(py));
        previousX = px;
        previousY = py;
    }
}

// ---------------------------------------------------------------------------------------------
// Setting up the model

QFLineGraph::QFLineGraph() {
    leftSpace = 10;
    bottomSpace = 30;
    topSpace = 10;
    rightSpace = 10;
    SetGridLines(true, true);
    SetLegend(1);
    // No marks until the owner asks for some.
    SetXMarks(-1);
    SetYMarks(-1);
    SetXRange(-1.0, -1.0);
    SetYRange(-1.0, -1.0);
    SetNumberFormats("#.00", "#.00");
    SetForeColor(RGB(0, 0, 0));
    SetBackColor(RGB(255, 255, 255));
    SetPointRadius(1);
}

void QFLineGraph::NewPoint(int line, double x, double y) {
    if (line < 0 || line >= LineCount()) return;
    myLines[line]->PlotPoint(x, y);
    // An upper end of exactly -1 marks a range that has not started yet.
    if (xMax == -1.0) xMin = xMax = x;
    if (yMax == -1.0) yMin = yMax = y;
    if (x > xMax) {
        xMax = x;
    } else if (x < xMin) {
        xMin = x;
    }
    if (y > yMax) {
        yMax = y;
    } else if (y < yMin) {
        yMin = y;
    }
}

int QFLineGraph::NewLine(const std::string& label, Color c) {
    myLines.push_back(std::make_unique<QFLine>(this, c, label));
    return LineCount() - 1;
}

int QFLineGraph::NewLine(const std::string& label) {
    myLines.push_back(std::make_unique<QFLine>(this, label));
    return LineCount() - 1;
}

void QFLineGraph::SetGridLines(bool x, bool y) {
    xGrid = x;
    yGrid = y;
}

void QFLineGraph::SetXMarks(int n) { xMarks = n - 1; }
void QFLineGraph::SetYMarks(int n) { yMarks = n - 1; }
void QFLineGraph::SetPointRadius(int r) { pointRadius = r; }

void QFLineGraph::SetXRange(double min, double max) {
    xMin = min;
    xMax = max;
}

void QFLineGraph::SetYRange(double min, double max) {
    yMin = min;
    yMax = max;
}

void QFLineGraph::SetLabelAxes(bool b) { labelAxes = b; }
void QFLineGraph::SetLabelXVals(bool b) { labelXVals = b; }
void QFLineGraph::SetLabelYVals(bool b) { labelYVals = b; }
void QFLineGraph::ResetGraph() { myLines.clear(); }

void QFLineGraph::SetBackColor(Color c) {
    backColor = c;
    backGradient = false;
}

void QFLineGraph::SetForeColor(Color c) { foreColor = c; }
void QFLineGraph::SetLegend(int position) { legend = position; }

void QFLineGraph::SetBackGradient(Color top, Color bottom, int direction) {
    backGradient = true;
    gradientTop = top;
    gradientBottom = bottom;
    gradientDirection = direction;
}

void QFLineGraph::SetAxisLabels(const std::string& x, const std::string& y) {
    xLabel = x;
    yLabel = y;
}

void QFLineGraph::SetNumberFormats(const std::string& xFormat, const std::string& yFormat) {
    xNumberFormat = xFormat;
    yNumberFormat = yFormat;
}

void QFLineGraph::ShowVersion() { vt::responder().Alert(QString(), QStringLiteral("QFLineGraph 1.0"), QString()); }

// ---------------------------------------------------------------------------------------------
// Drawing

vt::Picture QFLineGraph::DrawGraph(int width, int height, double devicePixelRatio) {
    w = width;
    h = height;
    if (w < 1 || h < 1) {
        graph = nullptr;
        return graph;
    }
    graph = newPicture(w, h, devicePixelRatio);
    axisValueBoxes.clear();
    DrawBackground();
    if (labelAxes) {
        leftSpace += 20;
        bottomSpace += 20;
    }
    DrawLegend();
    graphWidth = w - leftSpace - rightSpace;
    graphHeight = h - topSpace - bottomSpace;
    if (xMarks == -1) SetXMarks(pixel(graphWidth / 30.0));
    if (yMarks == -1) SetYMarks(pixel(graphWidth / 20.0));
    MakeRangesDrawable();
    xScale = (xMax - xMin) / graphWidth;
    yScale = (yMax - yMin) / graphHeight;
    // Too small a picture leaves no plot to scale the data into.
    if (!PlotAreaFits()) return graph;
    DrawGrid();
    if (!PlotAreaFits()) return graph;
    for (const auto& line : myLines) line->paint();
    return graph;
}

// A range of one value (a single point, or a flat line with no range set) has no scale; it is
// drawn one unit either side of that value, so the data sits in the middle of the plot.
void QFLineGraph::MakeRangesDrawable() {
    if (xMax == xMin) {
        xMin -= 1.0;
        xMax += 1.0;
    }
    if (yMax == yMin) {
        yMin -= 1.0;
        yMax += 1.0;
    }
}

bool QFLineGraph::PlotAreaFits() const { return graphWidth >= 1 && graphHeight >= 1; }

void QFLineGraph::DrawBackground() {
    QPainter g(graph.get());
    if (!backGradient) {
        g.fillRect(0, 0, w, h, qcolor(backColor));
        return;
    }
    if (gradientDirection < 1 || gradientDirection > 4) return;
    const int steps = (gradientDirection == 2 || gradientDirection == 4) ? w : h;
    int r = channel(gradientTop, 16);
    int gr = channel(gradientTop, 8);
    int b = channel(gradientTop, 0);
    const auto blend = [steps](int top, int bottom, int i) {
        return pixel(bottom - (bottom - top) * static_cast<double>(steps - i) / steps);
    };
    for (int i = 0; i <= steps; ++i) {
        // Bands a unit wide fill the picture without a gap at any ratio, where lines would not.
        const QColor c(r, gr, b);
        switch (gradientDirection) {
            case 1: g.fillRect(0, i, w, 1, c); break;
            case 2: g.fillRect(w - i, 0, 1, h, c); break;
            case 3: g.fillRect(0, h - i, w, 1, c); break;
            default: g.fillRect(i, 0, 1, h, c); break;
        }
        r = blend(channel(gradientTop, 16), channel(gradientBottom, 16), i);
        gr = blend(channel(gradientTop, 8), channel(gradientBottom, 8), i);
        b = blend(channel(gradientTop, 0), channel(gradientBottom, 0), i);
    }
}

void QFLineGraph::DrawLegend() {
    if (legend == 0) return;
    if (legend == 1 || legend == 3) {
        DrawHorizontalLegend();
    } else {
        DrawVerticalLegend();
    }
}

void QFLineGraph::DrawHorizontalLegend() {
    int available = w - leftSpace - rightSpace - 20;
    if (available < 1) return;
    const qreal ratio = graph->devicePixelRatio();
    std::vector<std::shared_ptr<QImage>> rows{newPicture(available, 21, ratio)};
    int x = 5;
    for (const auto& item : myLines) {
        const int tw = pixel(textWidth(kTickTextSize, item->GetLabel(), graph.get()));
        if (available < x + tw + 25) {
            x = 5;
            rows.push_back(newPicture(available, 25, ratio));
        }
        QPainter g(rows.back().get());
        setTextSize(g, kTickTextSize);
        drawLegendItem(g, foreColor, *item, x, 5, 17);
        x += tw + 25;
    }
    const int height = static_cast<int>(rows.size()) * 20 + 5;
    if (rows.size() == 1) {
        available = x;
        auto fitted = newPicture(x, height, ratio);
        QPainter(fitted.get()).drawImage(0, 0, *rows.front());
        rows.front() = fitted;
    }
    int top = 0;
    if (legend == 1) {
        top = topSpace;
        topSpace += height + 10;
    } else {
        top = h - height - 10;
        bottomSpace += height + 10;
    }
    QPainter g(graph.get());
    const int left = pixel(w / 2.0 - available / 2.0);
    g.fillRect(pixel(w / 2.0 - available / 2.0 + 1), top + 1, available - 2, height - 2, kWhite);
    std::vector<std::pair<QPoint, const QImage*>> placed;
    for (size_t j = 0; j < rows.size(); ++j) placed.emplace_back(QPoint(left, top + 20 * static_cast<int>(j)), rows[j].get());
    drawFramed(g, foreColor, QRect(left, top, available, height), placed);
}

void QFLineGraph::DrawVerticalLegend() {
    if (myLines.empty()) return;
    int width = 0;
    for (const auto& item : myLines) {
        width = std::max(width, pixel(textWidth(kTickTextSize, item->GetLabel(), graph.get())) + 30);
    }
    const int height = LineCount() * 20 + 5;
    auto box = newPicture(width, height, graph->devicePixelRatio());
    {
        QPainter g(box.get());
        setTextSize(g, kTickTextSize);
        for (int i = 0; i < LineCount(); ++i) drawLegendItem(g, foreColor, *myLines[i], 5, 20 * i + 5, 20 * i + 17);
    }
    int left = 10;
    if (legend == 2) {
        left = w - width - 10;
        rightSpace += width + 10;
    } else {
        leftSpace += width + 20;
    }
    QPainter g(graph.get());
    const QRect place(left, pixel(h / 2.0 - height / 2.0), width, height);
    drawFramed(g, foreColor, place, {{place.topLeft(), box.get()}});
}

void QFLineGraph::DrawGrid() {
    leftSpace = pixel(leftSpace + textWidth(kTickTextSize, vt::Format(yMax, yNumberFormat), graph.get()) + 10);
    DrawYMarks();
    graphWidth = w - leftSpace - rightSpace;
    if (!PlotAreaFits()) return;
    xScale = (xMax - xMin) / graphWidth;
    DrawXMarks();

    QPainter g(graph.get());
    const QColor fore = qcolor(foreColor);
    line(g, fore, leftSpace - 10, h - bottomSpace, w - rightSpace, h - bottomSpace);
    line(g, fore, leftSpace, topSpace, leftSpace, h - bottomSpace + 10);
    g.end();
    if (labelAxes) DrawAxisTitles();
}

// A single mark (a count of 1) sits at the lower end of its axis.
void QFLineGraph::DrawYMarks() {
    QPainter g(graph.get());
    setTextSize(g, kTickTextSize);
    const double step = yMarks > 0 ? static_cast<double>(graphHeight) / yMarks : 0.0;
    for (int i = 0; i <= yMarks; ++i) {
        const double v = yMin + i * step * yScale;
        const std::string t = vt::Format(v, yNumberFormat);
        const int tw = pixel(textWidth(g, t));
        const int row = pixel(topSpace + (yMax - v) / yScale);
        g.setPen(qcolor(foreColor));
        DrawAxisValue(g, t, leftSpace - 14 - tw, row + 4);
        line(g, qcolor(foreColor), leftSpace - 10, row, leftSpace, row);
        if (xGrid) line(g, kGridColor, leftSpace + 1, row, w - rightSpace, row);
    }
}

void QFLineGraph::DrawXMarks() {
    QPainter g(graph.get());
    setTextSize(g, kTickTextSize);
    const double step = xMarks > 0 ? static_cast<double>(graphWidth) / xMarks : 0.0;
    for (int i = 0; i <= xMarks; ++i) {
        const double v = xMin + i * step * xScale;
        const std::string t = vt::Format(v, xNumberFormat);
        const int tw = pixel(textWidth(g, t));
        const int column = pixel(leftSpace + (v - xMin) / xScale);
        g.setPen(qcolor(foreColor));
        DrawAxisValue(g, t, pixel(column - tw / 2.0), h - bottomSpace + 22);
        line(g, qcolor(foreColor), column, h - bottomSpace, column, h - bottomSpace + 10);
        if (yGrid) line(g, kGridColor, column, topSpace, column, h - bottomSpace - 1);
    }
}

void QFLineGraph::DrawAxisValue(QPainter& g, const std::string& text, int x, int y) {
    constexpr int kClearance = 3;
    const QRect box = QFontMetrics(g.font(), g.device()).boundingRect(vt::Q(text)).translated(x, y);
    const QRect kept = box.adjusted(-kClearance, 0, kClearance, 0);
    for (const QRect& drawn : axisValueBoxes) {
        if (drawn.intersects(kept)) return;
    }
    drawText(g, text, x, y);
    axisValueBoxes.push_back(box);
}

void QFLineGraph::DrawAxisTitles() {
    QPainter g(graph.get());
    setTextSize(g, kTitleTextSize);
    g.setPen(qcolor(foreColor));
    if (!yLabel.empty()) {
        const int x = pixel(leftSpace - textWidth(g, vt::Format(yMax, yNumberFormat)) - 15);
        const int y = pixel(topSpace + graphHeight / 2.0);
        // The title reads from bottom to top, centred on the point.
        g.save();
        g.translate(x, y);
        g.rotate(qRadiansToDegrees(kUpwards));
        g.drawText(QPointF(-textWidth(g, yLabel) / 2.0, 0.0), vt::Q(yLabel));
        g.restore();
    }
    if (!xLabel.empty()) {
        const int tw = pixel(textWidth(g, xLabel));
        drawText(g, xLabel, pixel(leftSpace + graphWidth / 2.0 - tw / 2.0), h - bottomSpace + 40);
    }
}

void QFLineGraph::PlotPoint(Color c, int x, int y) {
    if (pointRadius == 0 || !graph) return;
    const int r = pointRadius;
    const int64_t X = int64_t{leftSpace} + x;
    const int64_t Y = int64_t{topSpace} + graphHeight - y;
    // A point far outside the ranges lands far off the picture, where neither dot nor label shows.
    if (std::llabs(X) > kFarOff || std::llabs(Y) > kFarOff) return;
    QPainter g(graph.get());
    g.setPen(Qt::NoPen);
    g.setBrush(qcolor(c));
    g.drawEllipse(static_cast<int>(X) - r, static_cast<int>(Y) - r, 2 * r + 1, 2 * r + 1);
    if (!labelXVals && !labelYVals) return;

    std::string label;
    if (labelXVals) label = vt::Format(std::round(xMin + x * xScale), xNumberFormat);
    if (labelYVals) {
        if (labelXVals) label += ",";
        label += vt::Format(std::round(yMin + y * yScale), yNumberFormat);
    }
    setTextSize(g, kPointTextSize);
    g.setPen(qcolor(c));
    const int tw = pixel(textWidth(g, label));
    const bool fitsOnTheRight = X + r + 2 + tw < leftSpace + graphWidth;
    drawText(g, label, static_cast<int>(fitsOnTheRight ? X + r + 2 : X - r - 2 - tw), static_cast<int>(Y) + 4);
}

void QFLineGraph::PlotLine(Color c, int x1, int y1, int x2, int y2) {
    if (!graph) return;
    QPainter g(graph.get());
    const Pencil pencil(g, qcolor(c));
    // Ends far off the picture stay exact in doubles; the painter clips the segment to the picture.
    g.drawLine(QLineF(double(leftSpace) + x1, double(topSpace) + graphHeight - y1, double(leftSpace) + x2,
                      double(topSpace) + graphHeight - y2));
}
