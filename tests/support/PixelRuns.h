#pragma once
// The runs of one exact colour along a column or a row of a picture: where each line that crosses
// it is drawn, and how many pixels thick.
#include <QImage>
#include <QPoint>
#include <vector>

struct PixelRun {
    int start;
    int length;
};

inline std::vector<PixelRun> RunsFrom(const QImage& picture, QPoint at, QPoint step, QRgb colour) {
    std::vector<PixelRun> runs;
    for (int i = 0; picture.valid(at); ++i, at += step) {
        if ((picture.pixel(at) & 0xFFFFFF) != (colour & 0xFFFFFF)) continue;
        if (!runs.empty() && runs.back().start + runs.back().length == i) {
            ++runs.back().length;
        } else {
            runs.push_back({i, 1});
        }
    }
    return runs;
}

inline std::vector<PixelRun> RunsDownColumn(const QImage& picture, int column, QRgb colour) {
    return RunsFrom(picture, QPoint(column, 0), QPoint(0, 1), colour);
}

inline std::vector<PixelRun> RunsAlongRow(const QImage& picture, int row, QRgb colour) {
    return RunsFrom(picture, QPoint(0, row), QPoint(1, 0), colour);
}
