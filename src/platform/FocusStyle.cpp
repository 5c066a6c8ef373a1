#include "platform/FocusStyle.h"

#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>
#include <QTimer>
#include <QWindow>

#include "platform/Window.h"

namespace vt {

namespace {

constexpr int kRingWidth = 2;
constexpr int kDefaultFrameWidth = 2;

void drawFrame(QPainter& painter, const QRect& rect, const QColor& colour, int width) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = width / 2.0;
    painter.drawRect(QRectF(rect).adjusted(inset, inset, -inset, -inset));
    painter.restore();
}

// Lies over the control as its sibling, so that whatever hides part of the control hides the same
// part of the ring, and lets the mouse through. It always has a parent, which owns it.
class FocusRing : public QWidget {
public:
    explicit FocusRing(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    void follow(QWidget* control) {
        if (control != control_) {
            if (control_) control_->removeEventFilter(this);
            control_ = control;
            if (control_) control_->installEventFilter(this);
        }
        place();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        drawFrame(painter, rect(), palette().color(QPalette::Active, QPalette::Highlight), kRingWidth);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == control_ && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show ||
                                    type == QEvent::Hide || type == QEvent::ParentChange)) {
            place();
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    void place() {
        if (!control_ || !control_->isVisible() || !control_->parentWidget()) {
            hide();
            return;
        }
        if (parentWidget() != control_->parentWidget()) setParent(control_->parentWidget());
        setGeometry(control_->geometry());
        raise();
        show();
        update();
    }

    QPointer<QWidget> control_;
};

// The control the player's keys go to in the active window. A control disabled while it had the
// focus stays its window's focus, though the application then reports none.
QWidget* keyboardControl() {
    QWidget* window = QApplication::activeWindow();
    if (!window) return nullptr;
    QWidget* control = QApplication::focusWidget();
    if (!control || control->window() != window) control = window->focusWidget();
    if (!control || control->isWindow() || qobject_cast<QMenuBar*>(control)) return nullptr;
    return control;
}

class RingKeeper : public QObject {
public:
    explicit RingKeeper(QApplication& application) : QObject(&application) {
        connect(&application, &QApplication::focusChanged, this, &RingKeeper::moveSoon);
        connect(&application, &QGuiApplication::focusWindowChanged, this, &RingKeeper::moveSoon);
        connect(&application, &QApplication::focusChanged, this, &RingKeeper::redrawFrames);
    }

private:
    // The focus decides which button of a game window is framed: the focused one repaints itself,
    // the default one has to be told. Once back in the event loop: the focus also changes while a
    // window takes itself apart, when its controls can no longer be searched.
    static void redrawFrames(QWidget* old, QWidget* now) {
        for (QWidget* control : {old, now}) {
            auto* window = control ? qobject_cast<AppWindow*>(control->window()) : nullptr;
            if (!window) continue;
            QTimer::singleShot(0, window, [window] {
                if (QPushButton* button = window->DefaultButton()) button->update();
            });
        }
    }

    // Once the change is complete: a window's activation and its focus arrive one after the other.
    void moveSoon() {
        if (pending_) return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            QWidget* control = keyboardControl();
            if (!ring_) {
                if (!control || !control->parentWidget()) return;
                ring_ = new FocusRing(control->parentWidget());
            }
            ring_->follow(control);
        });
    }

    QPointer<FocusRing> ring_;
    bool pending_ = false;
};

class VisibleFocusStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    // The style would draw the default button and the focused one in the highlight colour; the
    // ring shows the focus, and the button Return presses gets a frame in the text's colour.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_MenuBarItem && option) {
            drawMenuTitle(*option, painter, widget);
            return;
        }
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (element != CE_PushButton || !button || !painter) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionButton plain(*button);
        plain.features.setFlag(QStyleOptionButton::DefaultButton, false);
        plain.state.setFlag(State_HasFocus, false);
        QProxyStyle::drawControl(element, &plain, painter, widget);
        if (pressedByReturn(*button, widget)) {
            drawFrame(*painter, button->rect, button->palette.color(QPalette::ButtonText), kDefaultFrameWidth);
        }
    }

    // The ring is the one mark of the focus.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameFocusRect) return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    // The frame goes to the button Return presses: in the game's windows that is the focused
    // button, whichever is the default, as in the desktop's dialogs, where the focus makes a
    // button the default one.
    static bool pressedByReturn(const QStyleOptionButton& option, const QWidget* button) {
        const auto* window = button ? qobject_cast<const AppWindow*>(button->window()) : nullptr;
        if (window) return window->ReturnButton() == button;
        return option.features.testFlag(QStyleOptionButton::DefaultButton) && option.state.testFlag(State_Enabled);
    }

    // A menu bar that holds the keys (after Alt) lights its chosen title as an open menu's, where
    // the style would light none and leave the player guessing where the keys went.
    void drawMenuTitle(const QStyleOption& option, QPainter* painter, const QWidget* bar) const {
        const auto* title = qstyleoption_cast<const QStyleOptionMenuItem*>(&option);
        if (!title || !bar || !bar->hasFocus() || !option.state.testFlag(State_Selected)) {
            QProxyStyle::drawControl(CE_MenuBarItem, &option, painter, bar);
            return;
        }
        QStyleOptionMenuItem lit(*title);
        lit.state |= State_Sunken;
        QProxyStyle::drawControl(CE_MenuBarItem, &lit, painter, bar);
    }
};

}  // namespace

void ShowKeyboardFocus(QApplication& application) {
    if (dynamic_cast<VisibleFocusStyle*>(application.style())) return;
    application.setStyle(new VisibleFocusStyle(application.style()->name()));
    new RingKeeper(application);
}

}  // namespace vt
