#pragma once
#include <QWidget>

namespace vt {
// Text sizes of the game's layouts count screen pixels (a point of the screens they were laid out
// for), so that texts fit the controls they were sized for on any screen resolution.
inline void SetTextSize(QWidget* widget, int size) {
    QFont font = widget->font();
    font.setPixelSize(size);
    widget->setFont(font);
}
}  // namespace vt
