#pragma once
// What a painted list shows, read from its pixels: the dark marks of its text, whatever the
// stripes and colours behind them.
#include <QImage>
#include <QRect>
#include <optional>
#include <utility>

// The text's marks in the area of the picture, as black on white; outside the picture there are none.
inline QImage InkOf(const QImage& picture, const QRect& area) {
    QImage ink(area.size(), QImage::Format_Mono);
    ink.fill(0);
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const QPoint at(area.left() + x, area.top() + y);
            if (picture.rect().contains(at) && picture.pixelColor(at).lightness() < 128) ink.setPixel(x, y, 1);
        }
    }
    return ink;
}

// The first and last column of the area that hold a mark, counted in the picture; none when blank.
inline std::optional<std::pair<int, int>> InkColumns(const QImage& picture, const QRect& area) {
    const QImage ink = InkOf(picture, area);
    std::optional<std::pair<int, int>> span;
    for (int x = 0; x < ink.width(); ++x) {
        for (int y = 0; y < ink.height(); ++y) {
            if (ink.pixelIndex(x, y) == 0) continue;
            const int column = area.left() + x;
            span = span ? std::pair{span->first, column} : std::pair{column, column};
            break;
        }
    }
    return span;
}

inline int InkCount(const QImage& ink) {
    int marks = 0;
    for (int y = 0; y < ink.height(); ++y) {
        for (int x = 0; x < ink.width(); ++x) marks += ink.pixelIndex(x, y);
    }
    return marks;
}

// The pixels marked in one of two inks of the same size and not in the other.
inline int InkDifference(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) differing += a.pixelIndex(x, y) != b.pixelIndex(x, y);
    }
    return differing;
}
