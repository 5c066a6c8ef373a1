#pragma once
// A reusable line graph: fill it with settings, lines and points, then ask it for a picture of a
// given size. The ranges widen to take in every point added; the picture is drawn anew, whole, by
// every DrawGraph.
#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Media.h"

// 24-bit RGB: red in bits 16 to 23, green 8 to 15, blue 0 to 7.
using Color = std::uint32_t;

constexpr Color RGB(int r, int g, int b) {
    return (static_cast<Color>(r & 0xFF) << 16) | (static_cast<Color>(g & 0xFF) << 8) | static_cast<Color>(b & 0xFF);
}

class QFLineGraph;

class QFPoint {
public:
    QFPoint(double x, double y) : x(x), y(y) {}

    double x;
    double y;
};

// One data series; it draws itself through the scales of the graph it belongs to.
class QFLine {
public:
    QFLine(QFLineGraph* graph, Color c, const std::string& label);
    // The colour is drawn from a generator of the line's own, no channel ever at 255.
    QFLine(QFLineGraph* graph, const std::string& label);

    void PlotPoint(double x, double y);
    void paint();
    std::string GetLabel() const { return myLabel; }
    Color GetColor() const { return myColor; }
    const std::vector<QFPoint>& Points() const { return values; }

private:
    std::vector<QFPoint> values;
    Color myColor;
    QFLineGraph* myGraph;
    std::string myLabel;
};

class QFLineGraph {
public:
    QFLineGraph();
    QFLineGraph(const QFLineGraph&) = delete;
    QFLineGraph& operator=(const QFLineGraph&) = delete;

    // Adds (x, y) to the line that NewLine numbered `line` and widens the ranges to take it in.
    // An index that names no line adds nothing.
    void NewPoint(int line, double x, double y);
    // Both return the new line's index.
    int NewLine(const std::string& label, Color c);
    int NewLine(const std::string& label);
    // A picture of w x h units for a screen with devicePixelRatio device pixels to a unit: its
    // pixels are that many times as many, and every position, margin and reading stays in units.
    // nullptr when the picture would have no pixels.
    vt::Picture DrawGraph(int w, int h, double devicePixelRatio = 1.0);
    void SetGridLines(bool xGrid, bool yGrid);
    // n marks on the axis; 0 lets DrawGraph choose from the plot's size, a negative count draws none.
    void SetXMarks(int n);
    void SetYMarks(int n);
    double GetXScale() const { return xScale; }
    double GetYScale() const { return yScale; }
    // nullptr before the first drawing.
    vt::Picture GetGraph() const { return graph; }
    // Plot coordinates: origin at the plot area's bottom left, y upwards.
    void PlotPoint(Color c, int x, int y);
    void PlotLine(Color c, int x1, int y1, int x2, int y2);
    double GetXMin() const { return xMin; }
    double GetYMin() const { return yMin; }
    void SetPointRadius(int r);
    void SetXRange(double min, double max);
    void SetYRange(double min, double max);
    void SetLabelAxes(bool b);
    void SetLabelXVals(bool b);
    // Removes the lines; the settings, ranges, margins and last picture stay.
    void ResetGraph();
    void SetBackColor(Color c);
    void SetForeColor(Color c);
    void SetLabelYVals(bool b);
    // 0 none, 1 top, 2 right, 3 bottom, any other value left.
    void SetLegend(int position);
    // direction: 1 top to bottom, 2 right to left, 3 bottom to top, 4 left to right.
    void SetBackGradient(Color top, Color bottom, int direction);
    void SetAxisLabels(const std::string& xLabel, const std::string& yLabel);
    void SetNumberFormats(const std::string& xFormat, const std::string& yFormat);
    void ShowVersion();

    // What a drawing left behind, for whoever lays something out over the picture.
    double GetXMax() const { return xMax; }
    double GetYMax() const { return yMax; }
    int GetXMarks() const { return xMarks; }
    int GetYMarks() const { return yMarks; }
    int GetLeftSpace() const { return leftSpace; }
    int GetTopSpace() const { return topSpace; }
    int GetRightSpace() const { return rightSpace; }
    int GetBottomSpace() const { return bottomSpace; }
    int GetGraphWidth() const { return graphWidth; }
    int GetGraphHeight() const { return graphHeight; }
    int LineCount() const { return static_cast<int>(myLines.size()); }
    const QFLine& Line(int index) const { return *myLines.at(index); }
    // Where the last drawing put the values of its axes' marks.
    const std::vector<QRect>& AxisValueBoxes() const { return axisValueBoxes; }

private:
    void DrawBackground();
    void DrawLegend();
    void DrawHorizontalLegend();
    void DrawVerticalLegend();
    void DrawGrid();
    void DrawYMarks();
    void DrawXMarks();
    void DrawAxisTitles();
    void MakeRangesDrawable();
    bool PlotAreaFits() const;
    // Draws a mark's value with its baseline's left end at x, y, unless it would touch a value
    // drawn before it: a crowded axis shows every second or third value rather than a smudge.
    void DrawAxisValue(QPainter& g, const std::string& text, int x, int y);

    std::shared_ptr<QImage> graph;
    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
    int w = 0;
    int h = 0;
    std::vector<std::unique_ptr<QFLine>> myLines;
    bool xGrid = false;
    bool yGrid = false;
    int xMarks = 0;
    int yMarks = 0;
    double xScale = 0.0;
    double yScale = 0.0;
    int rightSpace = 0;
    int bottomSpace = 0;
    int graphWidth = 0;
    int graphHeight = 0;
    int pointRadius = 0;
    int leftSpace = 0;
    int topSpace = 0;
    bool labelAxes = false;
    Color backColor = 0;
    Color foreColor = 0;
    bool labelXVals = false;
    bool labelYVals = false;
    int legend = 0;
    bool backGradient = false;
    Color gradientTop = 0;
    Color gradientBottom = 0;
    std::string yLabel;
    std::string xLabel;
    std::string xNumberFormat;
    std::string yNumberFormat;
    int gradientDirection = 0;
    std::vector<QRect> axisValueBoxes;
};
