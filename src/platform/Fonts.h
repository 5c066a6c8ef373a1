#pragma once
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

namespace vt {
// Text sizes of the game's layouts count screen pixels (a point of the screens they were laid out
// for), so that texts fit the controls they were sized for on any screen resolution.
inline void SetTextSize(QWidget* widget, int size) {
    QFont font = widget->font();
    font.setPixelSize(size);
    widget->setFont(font);
}

// True when the label's text, wrapped as the label wraps it, shows whole inside the label.
inline bool TextFits(const QLabel& label) {
    const int flags = int(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
    const QRect needed = QFontMetrics(label.font()).boundingRect(label.contentsRect(), flags, label.text());
    return label.contentsRect().contains(needed);
}

// A text of the game's own making that can run longer than the place laid out for it (a verdict
// with large sums, a list of every drug) steps down from its size until it shows whole, to no less
// than `smallest` pixels.
inline void ShrinkTextToFit(QLabel* label, int largest, int smallest) {
    for (int size = largest; size >= smallest; --size) {
        SetTextSize(label, size);
        if (TextFits(*label)) return;
    }
}

// A name the player made (an area's, a place's) can be longer than the label laid out for it: it
// ends in an ellipsis rather than being cut mid-letter, and the label's tool tip shows it whole.
inline void SetNameText(QLabel* label, const QString& name) {
    const QString shown =
        QFontMetrics(label->font()).elidedText(name, Qt::ElideRight, label->contentsRect().width());
    label->setText(shown);
    label->setToolTip(shown == name ? QString() : name);
}

// The widget's text size in pixels, whether its font was given in pixels or points.
inline int TextSizeOf(const QWidget& widget) { return QFontInfo(widget.font()).pixelSize(); }
}  // namespace vt
