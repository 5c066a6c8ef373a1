/*
 * Implements the game canvas and the up/down arrow pair. The canvas draws its backdrop, then hands
 * the same painter to onPaint. Mouse presses go to onMouseDown, and so do Space, Return and Enter
 * once PressableFromKeyboard has made the canvas focusable. UpDownArrows splits its height between
 * two tool buttons and passes their clicks on as its up and down signals.
 */
#include "core/DealingControls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

GameCanvas::GameCanvas(QWidget* parent) : QWidget(parent) {}

void GameCanvas::SetBackdrop(vt::Picture picture) {
    backdrop_ = std::move(picture);
    update();
}

void GameCanvas::paintEvent(QPaintEvent*) {
    // backdrop_ is read again after this call, so a backdrop that the owner sets from
    // onPixelRatioChange is the one drawn in this same paint.
    if (backdrop_ && onPixelRatioChange && backdrop_->devicePixelRatio() != devicePixelRatioF()) onPixelRatioChange();
    QPainter painter(this);
    if (backdrop_) painter.drawImage(0, 0, *backdrop_);
    if (onPaint) onPaint(painter);
}

void GameCanvas::PressableFromKeyboard(const QString& name) {
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(name);
    setAccessibleName(name);
}

void GameCanvas::keyPressEvent(QKeyEvent* event) {
    const bool press = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A canvas keeps Qt's NoFocus until PressableFromKeyboard runs. The press lands at the middle:
    // a 200×100 canvas reports (100, 50). Here onMouseDown's answer is ignored and the key is
    // always accepted.
    if (press && focusPolicy() != Qt::NoFocus && onMouseDown) {
        onMouseDown(width() / 2, height() / 2);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void GameCanvas::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (onMouseDown && onMouseDown(at.x(), at.y())) {
        event->accept();
        return;
    }
    // An ignored press goes on to the parent widget, so a canvas with no handler, or one that
    // answers false, does not swallow clicks.
    event->ignore();
}

UpDownArrows::UpDownArrows(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    // A held arrow keeps clicking, so up or down fires repeatedly until it is released.
    up_->setAutoRepeat(true);
    down_->setAutoRepeat(true);
    // Two stops for every field would only lengthen the way through the window: the keyboard
    // types the number instead.
    up_->setFocusPolicy(Qt::NoFocus);
    down_->setFocusPolicy(Qt::NoFocus);
    connect(up_, &QToolButton::clicked, this, &UpDownArrows::up);
    connect(down_, &QToolButton::clicked, this, &UpDownArrows::down);
}

void UpDownArrows::resizeEvent(QResizeEvent*) {
    // With an odd height the spare pixel goes to the lower button: a height of 21 gives up 10 and
    // down 11.
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}
