#pragma once
// The window base every game window derives from: one closing path (CancelClose, then Close),
// menu handlers bound by item name, an enabling event, and a place in the window list.
#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <map>
#include <string>

class QWindow;

namespace vt {

// The frame the window manager has put round a window, null until it has framed it, which it does
// only after the window is mapped. Tests stand in for such a window manager; without a reader the
// window system tells.
void SetFrameReader(std::function<QMargins(const QWindow&)> reader);

class AppWindow : public QMainWindow {
    Q_OBJECT
public:
    enum class Kind { Document, MovableModal, Floating };

    // contentWidth/Height: the client area in pixels; the menu bar, where there is one, sits above it.
    AppWindow(Kind kind, int contentWidth, int contentHeight, QWidget* parent = nullptr);
    ~AppWindow() override;

    QWidget* content() const { return content_; }

    // Closing path: returns false when CancelClose kept the window open.
    bool Close();
    bool isClosing() const { return closing_; }
    bool hasCloseBox() const;

    // Called at each enabling pass while this window is frontmost; it only enables items.
    virtual void Event_EnableMenuItems() {}
    std::function<bool()> menuHandler(const std::string& itemName) const;

    // Left and top of the window's client area on screen (below the title bar), as the game
    // stores positions.
    int Left() const;
    int Top() const;
    // On a shown window, then moves it as little as it takes to bring its frame onto the screen.
    void MoveTo(int left, int top);
    void CenterOnScreen();
    std::string Title() const;
    void SetTitle(const std::string& title);

    // Return and keypad Enter press the focused push button, else the window's default button;
    // Escape presses the cancel button. A disabled button stays unpressed.
    void SetCancelButton(QAbstractButton* button) { cancelButton_ = button; }
    // Escape closes the window, as it does the desktop's information windows.
    void SetClosesOnEscape(bool closes) { closesOnEscape_ = closes; }
    QPushButton* DefaultButton() const;
    // The button Return presses now: the focused push button, else the default one; none while
    // that one is disabled.
    QPushButton* ReturnButton() const;

signals:
    void closed();

protected:
    // True keeps the window open.
    virtual bool CancelClose() { return false; }
    // A close request from the window system (its close box, Alt+F4, a taskbar) to a window that
    // offers no close box. Such a window only ends through its own buttons, so by default the
    // request is refused; a window whose ending has to happen overrides this to press its button.
    // It runs from the event loop, after the request has been answered.
    virtual void Event_CloseRequestWithoutCloseBox() {}
    // Runs once, after the window's controls have stored what they keep.
    virtual void Event_Close() {}
    void bindMenu(const std::string& itemName, std::function<bool()> handler);

    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    // Reached by the keys the focused control left alone.
    void keyPressEvent(QKeyEvent* event) override;
    // A control that is disabled while it has the focus keeps it: Qt would hand the focus to the
    // next control, and the player's next Return would press a button he never chose (after a
    // purchase that spends the last dollar, "Dump Stash"). Tab moves on from it as from any other.
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* content_;
    std::map<std::string, std::function<bool()>> handlers_;
    void focusDefaultButton();
    // Each time the window is shown, and when a shown window is moved to a remembered place, the
    // whole frame goes inside the free area of the screen the window is on. A place may have
    // been remembered on a larger screen, or for the smaller window that shares it.
    void keepFrameOnScreen();
    void placeOnShowing();
    void checkFramedPlace();
    // A floating window stays above the document window it was opened from: the window manager
    // keeps a window above the one it is transient for, and clicking the game window would
    // otherwise bury the side windows beneath it.
    void floatAboveFrontDocument();
    // A window opens with the text of its focused field selected, as the desktop's dialogs do: the
    // amount the player types replaces the one offered instead of running on from it.
    void selectFocusedFieldText();
    Kind kind_;
    // Where the window was last put, and whether its frame was only estimated then: a window
    // manager frames a window after it is mapped. It is placed once more when it stands there
    // framed, and never after, so that nothing fights the player moving the window.
    QRect placed_;
    bool awaitingFrame_ = false;

    QPointer<QAbstractButton> cancelButton_;
    // The disabled control that kept the focus, until it is enabled again or the focus moves on.
    QPointer<QWidget> keptFocus_;
    bool closesOnEscape_ = false;
    bool shownBefore_ = false;
    bool closing_ = false;
    bool closed_ = false;
};

// Open windows, frontmost first, kept from activation and showing.
namespace WindowList {
int Count();
AppWindow* At(int index);  // nullptr past the end
AppWindow* Frontmost();
void BringToFront(AppWindow* window);
void Remove(AppWindow* window);
// Called once every close has finished and no window is left, with the class name of the window
// that closed last.
void SetOnLastClosed(std::function<void(const std::string& lastClass)> handler);
// Shows the game's windows in their order over every other program's windows, a dialog that waits
// for the player above them all, and gives the frontmost the keyboard, as when the player clicks it.
void RaiseAll();
}  // namespace WindowList

}  // namespace vt
