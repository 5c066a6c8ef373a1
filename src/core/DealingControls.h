#pragma once
// The two small control kinds the game window needs beyond Qt's own: a canvas that shows a
// picture (and lets its owner paint or take mouse presses), and a pair of up/down arrows.
#include <QWidget>
#include <functional>

#include "platform/Media.h"

class QToolButton;

class GameCanvas : public QWidget {
    Q_OBJECT
public:
    explicit GameCanvas(QWidget* parent = nullptr);

    // Drawn at the top left corner, at its own size (its pixels divided by its device pixel
    // ratio); nullptr shows nothing.
    void SetBackdrop(vt::Picture picture);
    vt::Picture Backdrop() const { return backdrop_; }

    // Runs after the backdrop is drawn.
    std::function<void(QPainter&)> onPaint;
    // Runs before a backdrop made for another device pixel ratio than the canvas's is drawn, as
    // after the window went to a screen of another scale: an owner that draws its backdrop in
    // code sets a new one here, which is drawn instead.
    std::function<void()> onPixelRatioChange;
    // Answers true to consume the press.
    std::function<bool(int x, int y)> onMouseDown;

    // A picture the player clicks can also be reached with Tab and pressed with Space or Return,
    // as a press at its middle; the tool tip names it.
    void PressableFromKeyboard(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    vt::Picture backdrop_;
};

class UpDownArrows : public QWidget {
    Q_OBJECT
public:
    explicit UpDownArrows(QWidget* parent = nullptr);

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void up();
    void down();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* up_;
    QToolButton* down_;
};
