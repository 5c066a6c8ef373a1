#include "platform/Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "platform/Menus.h"
#include "platform/Text.h"

namespace vt {

namespace {
std::vector<QPointer<AppWindow>>& list() {
    static std::vector<QPointer<AppWindow>> windows;
    return windows;
}

void prune() {
    auto& l = list();
    l.erase(std::remove_if(l.begin(), l.end(), [](const QPointer<AppWindow>& w) { return w.isNull(); }), l.end());
}

// A window manager frames a window only once it is mapped, after it has been placed; until then
// the frame of the last framed window stands in for it, and before any, an allowance for the
// tallest usual title bar and borders.
QMargins& LastFrameMargins() {
    static QMargins margins(4, 32, 4, 8);
    return margins;
}

std::function<QMargins(const QWindow&)>& frameReader() {
    static std::function<QMargins(const QWindow&)> reader;
    return reader;
}

QMargins FrameOf(const QWindow& handle) { return frameReader() ? frameReader()(handle) : handle.frameMargins(); }

// Remembers the frame it finds, for the windows that follow.
bool Framed(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    if (!handle || FrameOf(*handle).isNull()) return false;
    LastFrameMargins() = FrameOf(*handle);
    return true;
}

QMargins FrameMargins(const QWidget* window) {
    return Framed(window) ? FrameOf(*window->windowHandle()) : LastFrameMargins();
}

// The screen that holds the most of the frame, else the primary one.
QScreen* ScreenHolding(const QRect& frame) {
    QScreen* best = QGuiApplication::primaryScreen();
    qint64 mostHeld = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect held = screen->geometry() & frame;
        const qint64 area = static_cast<qint64>(held.width()) * held.height();
        if (area > mostHeld) {
            mostHeld = area;
            best = screen;
        }
    }
    return best;
}

// Where a span starting at start goes to lie within the area's span, moved the least; a span
// longer than the area's starts where the area does.
int FittedStart(int start, int length, int areaStart, int areaLength) {
    if (length >= areaLength) return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}
}  // namespace

void SetFrameReader(std::function<QMargins(const QWindow&)> reader) { frameReader() = std::move(reader); }

namespace WindowList {
int Count() {
    prune();
    return static_cast<int>(list().size());
}

AppWindow* At(int index) {
    prune();
    if (index < 0 || index >= static_cast<int>(list().size())) return nullptr;
    return list()[index];
}

AppWindow* Frontmost() { return At(0); }

namespace {
std::function<void(const std::string&)>& onLastClosed() {
    static std::function<void(const std::string&)> handler;
    return handler;
}
}  // namespace

void SetOnLastClosed(std::function<void(const std::string& lastClass)> handler) { onLastClosed() = std::move(handler); }

void BringToFront(AppWindow* window) {
    Remove(window);
    list().insert(list().begin(), window);
}

void RaiseAll() {
    QWidgetList windows;
    for (int i = Count() - 1; i >= 0; --i) windows << At(i);
    windows << QApplication::activeModalWidget();
    QWidget* front = nullptr;
    for (QWidget* window : windows) {
        if (!window || !window->isVisible()) continue;
        if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->raise();
        front = window;
    }
    if (front) front->activateWindow();
}

void Remove(AppWindow* window) {
    auto& l = list();
    l.erase(std::remove_if(l.begin(), l.end(),
                           [window](const QPointer<AppWindow>& w) { return w.isNull() || w.data() == window; }),
            l.end());
}
}  // namespace WindowList

AppWindow::AppWindow(Kind kind, int contentWidth, int contentHeight, QWidget* parent)
    : QMainWindow(parent), kind_(kind) {
    setAttribute(Qt::WA_DeleteOnClose);
    content_ = new QWidget(this);
    content_->setFixedSize(contentWidth, contentHeight);
    setCentralWidget(content_);
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;
    if (kind == Kind::Document) flags |= Qt::WindowMinimizeButtonHint;
    if (kind == Kind::Floating) flags = Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;
    setWindowFlags(flags);
    if (kind == Kind::Document) setMenuBar(Menus::CreateMenuBar(this));
    Menus::AttachShortcuts(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    WindowList::BringToFront(this);
}

AppWindow::~AppWindow() { WindowList::Remove(this); }

bool AppWindow::Close() {
    if (closed_) return true;
    return close();
}

void AppWindow::closeEvent(QCloseEvent* event) {
    if (closed_) {
        event->accept();
        return;
    }
    if (event->spontaneous() && !hasCloseBox()) {
        event->ignore();
        QTimer::singleShot(0, this, [this] {
            if (!closing_) Event_CloseRequestWithoutCloseBox();
        });
        return;
    }
    if (closing_ || CancelClose()) {
        event->ignore();
        return;
    }
    closing_ = true;
    Event_Close();
    closed_ = true;
    WindowList::Remove(this);
    event->accept();
    emit closed();
    if (WindowList::Count() == 0 && WindowList::onLastClosed()) {
        // Deferred, so that a window that opens another as it closes keeps the program going.
        const std::string lastClass = metaObject()->className();
        QTimer::singleShot(0, qApp, [lastClass] {
            if (WindowList::Count() == 0 && WindowList::onLastClosed()) WindowList::onLastClosed()(lastClass);
        });
    }
}

bool AppWindow::hasCloseBox() const { return windowFlags().testFlag(Qt::WindowCloseButtonHint); }

bool AppWindow::event(QEvent* e) {
    if (e->type() == QEvent::Show && !shownBefore_) {
        shownBefore_ = true;
        focusDefaultButton();
    }
    // A spontaneous show is the window system restoring a minimized window: it stays where it was.
    if (e->type() == QEvent::Show && !e->spontaneous()) {
        if (kind_ == Kind::Floating) floatAboveFrontDocument();
        selectFocusedFieldText();
        placeOnShowing();
    }
    if (e->type() == QEvent::Move && e->spontaneous()) checkFramedPlace();
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) {
        if (!closed_) WindowList::BringToFront(this);
        if (e->type() == QEvent::WindowActivate) Menus::RunEnablingPass();
    }
    return QMainWindow::event(e);
}

void AppWindow::selectFocusedFieldText() {
    if (auto* field = qobject_cast<QLineEdit*>(focusWidget())) field->selectAll();
}

void AppWindow::floatAboveFrontDocument() {
    QWindow* handle = windowHandle();
    if (!handle || handle->transientParent()) return;
    for (int i = 0; i < WindowList::Count(); ++i) {
        AppWindow* window = WindowList::At(i);
        if (window->kind_ == Kind::Document && window->isVisible() && !window->closed_) {
            handle->setTransientParent(window->windowHandle());
            return;
        }
    }
}

void AppWindow::bindMenu(const std::string& itemName, std::function<bool()> handler) {
    handlers_[itemName] = std::move(handler);
}

std::function<bool()> AppWindow::menuHandler(const std::string& itemName) const {
    auto it = handlers_.find(itemName);
    return it == handlers_.end() ? nullptr : it->second;
}

namespace {

// Tab comes into a group of choices on the one that is chosen, as in the desktop's dialogs: the
// player sees at once which is on, and the arrow keys change it. Qt comes to the first of them.
QRadioButton* ChosenInstead(QWidget* focus) {
    auto* radio = qobject_cast<QRadioButton*>(focus);
    if (!radio || radio->isChecked() || !radio->autoExclusive() || !radio->parentWidget()) return nullptr;
    const auto siblings = radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    for (QRadioButton* sibling : siblings) {
        if (sibling->isChecked() && sibling->autoExclusive() && sibling->isEnabled() && sibling->isVisible()) {
            return sibling;
        }
    }
    return nullptr;
}

bool IsReturnKey(const QKeyEvent* event) {
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    return returnKey && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool IsEscapeKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier;
}

void Press(QAbstractButton* button) {
    if (button && button->isEnabled() && button->isVisible()) button->click();
}

}  // namespace

QPushButton* AppWindow::DefaultButton() const {
    for (QPushButton* button : content_->findChildren<QPushButton*>()) {
        if (button->isDefault() && button->isVisibleTo(content_)) return button;
    }
    return nullptr;
}

// A focused push button answers Return itself, as it does in the desktop's dialogs.
QPushButton* AppWindow::ReturnButton() const {
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    QPushButton* button = focused ? focused : DefaultButton();
    return button && button->isEnabled() ? button : nullptr;
}

// A window opens with the focus on its default button unless it chose a control of its own, so
// that Return presses the default, and not the first button the focus would come to.
void AppWindow::focusDefaultButton() {
    QPushButton* button = DefaultButton();
    if (!button || !button->isEnabled()) return;
    QWidget* focus = focusWidget();
    auto* focusedButton = qobject_cast<QPushButton*>(focus);
    if (!focus || (focusedButton && !focusedButton->isDefault())) button->setFocus(Qt::OtherFocusReason);
}

void AppWindow::keyPressEvent(QKeyEvent* event) {
    if (IsReturnKey(event)) {
        Press(ReturnButton());
        event->accept();
        return;
    }
    if (IsEscapeKey(event) && (cancelButton_ || closesOnEscape_)) {
        if (cancelButton_) {
            Press(cancelButton_);
        } else {
            Close();
        }
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool AppWindow::focusNextPrevChild(bool next) {
    QWidget* focus = focusWidget();
    const bool justDisabled = focus && !focus->isEnabled() && focus != keptFocus_ && focus->isVisible();
    if (keptFocus_) keptFocus_->removeEventFilter(this);
    keptFocus_ = nullptr;
    if (justDisabled) {
        keptFocus_ = focus;
        focus->installEventFilter(this);
        return true;
    }
    const bool moved = QMainWindow::focusNextPrevChild(next);
    if (QRadioButton* chosen = ChosenInstead(focusWidget())) {
        chosen->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    return moved;
}

bool AppWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose) checkFramedPlace();
    if (watched == keptFocus_ && event->type() == QEvent::EnabledChange && keptFocus_->isEnabled()) {
        keptFocus_->removeEventFilter(this);
        keptFocus_ = nullptr;
    }
    return QMainWindow::eventFilter(watched, event);
}

int AppWindow::Left() const { return geometry().x(); }
int AppWindow::Top() const { return geometry().y(); }

void AppWindow::MoveTo(int left, int top) {
    QRect g = geometry();
    g.moveTo(left, top);
    setGeometry(g);
    if (isVisible()) keepFrameOnScreen();
}

void AppWindow::placeOnShowing() {
    // A window the program never placed is placed by the window manager as it frames it.
    if (testAttribute(Qt::WA_Moved) || Framed(this)) keepFrameOnScreen();
}

// The window system reports passing positions while the window manager frames and places a
// window; once the window stands where it was put, with its frame known, it is placed again.
void AppWindow::checkFramedPlace() {
    if (awaitingFrame_ && geometry() == placed_ && Framed(this)) keepFrameOnScreen();
}

void AppWindow::keepFrameOnScreen() {
    const QMargins margins = FrameMargins(this);
    const QRect frame = geometry().marginsAdded(margins);
    QScreen* screen = ScreenHolding(frame);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QPoint fitted(FittedStart(frame.left(), frame.width(), area.left(), area.width()),
                        FittedStart(frame.top(), frame.height(), area.top(), area.height()));
    placed_ = geometry();
    if (fitted != frame.topLeft()) {
        placed_.moveTopLeft(fitted + QPoint(margins.left(), margins.top()));
        setGeometry(placed_);
    }
    // A window is placed only while it is shown, so it has its window by now.
    awaitingFrame_ = !Framed(this);
    if (awaitingFrame_) {
        windowHandle()->installEventFilter(this);
    } else {
        windowHandle()->removeEventFilter(this);
    }
}

void AppWindow::CenterOnScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    adjustSize();
    QRect area = screen->availableGeometry();
    move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

std::string AppWindow::Title() const { return S(windowTitle()); }
void AppWindow::SetTitle(const std::string& title) { setWindowTitle(Q(title)); }

}  // namespace vt
