#include "platform/FocusStyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace vt {

namespace {

constexpr int kRingWidth = 2;

void drawRing(QPainter& painter, const QStyleOption& option) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(option.palette.color(QPalette::Active, QPalette::Highlight), kRingWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    painter.restore();
}

// A control that was disabled while it had the focus keeps it as its window's focus, though the
// application no longer reports it as focused.
bool focused(const QStyleOption* option, const QWidget* widget) {
    if (option && option->state.testFlag(QStyle::State_HasFocus)) return true;
    return widget && widget->isActiveWindow() && widget->window()->focusWidget() == widget;
}

class VisibleFocusStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        const bool ringed = element == CE_PushButton ||
                            (element == CE_ShapedFrame && qobject_cast<const QAbstractItemView*>(widget));
        if (ringed && painter && focused(option, widget)) drawRing(*painter, *option);
    }

    // The style draws its own focus frame only once the keyboard has moved the focus.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameFocusRect && option && painter) {
            drawRing(*painter, *option);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

}  // namespace

void ShowKeyboardFocus(QApplication& application) {
    if (dynamic_cast<VisibleFocusStyle*>(application.style())) return;
    application.setStyle(new VisibleFocusStyle(application.style()->name()));
}

}  // namespace vt
