/*
 * Shows the game's urgent messages in one modal window at a time. Get reuses the open window
 * unless it is gone or closing; otherwise it builds a new one. The constructor lays out the icon,
 * text and OK button, reads Globals::dlog_message through Event_Open, then centres and shows the
 * window. The OK button, which is also the cancel button, and the Close menu item both end in
 * Close. WindowAlpha turns the player's windowAlpha percentage into window opacity.
 */
#include "core/MessageBox.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "core/Globals.h"
#include "core/Hooks.h"
#include "core/Menu.h"
#include "core/Preferences.h"
#include "platform/Text.h"

namespace {

// The style's own warning icon, drawn at the canvas's top-left corner.
class WarningIcon : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).paint(&painter, QRect(0, 0, size, size));
    }
};

QPointer<MessageBox>& openWindow() {
    static QPointer<MessageBox> window;
    return window;
}

// The game's messages separate their lines with carriage returns.
QString WithLineBreaks(const std::string& text) {
    QString shown = vt::Q(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QChar('\r'), QChar('\n'));
    return shown;
}

void Enable(QAction* item) {
    if (item) item->setEnabled(true);
}

}  // namespace

MessageBox* MessageBox::Get() {
    QPointer<MessageBox>& window = openWindow();
    // A window already closing is replaced rather than reused, so a message raised during its
    // close still gets shown.
    if (!window || window->isClosing()) window = new MessageBox();
    return window;
}

MessageBox::MessageBox() : AppWindow(Kind::MovableModal, 466, 114) {
    SetTitle("Urgent Message");
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
    // Modality has to be set before the window first shows to take effect.
    setWindowModality(Qt::ApplicationModal);

    Canvas1 = new WarningIcon(content());
    Canvas1->setGeometry(20, 14, 48, 48);

    themsg = new QLabel(content());
    themsg->setGeometry(80, 14, 366, 48);
    themsg->setTextFormat(Qt::PlainText);
    themsg->setWordWrap(true);
    themsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = themsg->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    themsg->setPalette(palette);
    themsg->setText(WithLineBreaks("Message goes here\rLine 2\rLine 3"));

    PushButton1 = new QPushButton("OK", content());
    PushButton1->setGeometry(377, 74, 69, 20);
    PushButton1->setDefault(true);
    SetCancelButton(PushButton1);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    bindMenu("FileClose", [this] { return _FileClose_Action(); });

    // Event_Open must run after themsg exists, since it writes into it; showing comes last, so the
    // window appears already centred and holding its message.
    Event_Open();
    CenterOnScreen();
    show();
    PushButton1->setFocus();
}

void MessageBox::Event_Open() {
    WindowAlpha::ApplySetting(this);
    themsg->setText(WithLineBreaks(Globals::dlog_message));
}

void MessageBox::Event_EnableMenuItems() {
    Enable(FileClose());
    // Save is offered only when the running game is not mid-day; gameMidDay stops the program if
    // app/ has not set it.
    if (!Hooks::gameMidDay()) Enable(FileSaveGame());
}

void MessageBox::PushButton1_Action() { Close(); }

bool MessageBox::_FileClose_Action() {
    Close();
    return false;
}

namespace WindowAlpha {

// A window that is modal must stay visible, or the game looks hung behind it.
constexpr double kLeastOpacity = 0.2;

void SetWindowAlpha(QWidget* window, int percent) {
    if (!window) return;
    // For example, percent 30 gives 1 - 0.3 = 0.7; percent 100 gives 0, raised to 0.2; a negative
    // percent gives more than 1, lowered to 1.
    const double opacity = std::clamp(1.0 - percent / 100.0, kLeastOpacity, 1.0);
    window->setWindowOpacity(static_cast<float>(opacity));
}

void ApplySetting(QWidget* window) {
    SetWindowAlpha(window, vt::ToInt32(vt::Val(Preferences::LoadPref("windowAlpha"))));
}

}  // namespace WindowAlpha
