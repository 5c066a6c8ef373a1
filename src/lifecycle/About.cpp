/*
 * Builds the About window's labels at fixed positions, fills in the running version and the stored
 * count of finished games, and makes the distributor's name act as a link that turns red under the
 * mouse and opens the maker's site on a press. Get keeps a single window through a guarded
 * pointer, so a window that was closed and destroyed is replaced by a new one. widenToText and
 * fitLinkRow then widen labels whose text outgrows its laid-out width, keeping the link beside
 * "Distributed by:".
 */
#include "lifecycle/About.h"

#include <QEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <functional>

#include "core/AppInfo.h"
#include "core/MediaLoaders.h"
#include "core/Menu.h"
#include "core/Preferences.h"
#include "platform/Responder.h"
#include "platform/Text.h"

namespace {

// The QPointer turns null once the window is destroyed, which is how Get knows to build another.
QPointer<About>& instance() {
    static QPointer<About> window;
    return window;
}

// The area around the maker's name that reacts to the mouse like a web link.
class LinkArea : public QWidget {
public:
    LinkArea(QWidget* parent, std::function<void()> enter, std::function<void()> exit, std::function<bool()> down)
        : QWidget(parent), enter_(std::move(enter)), exit_(std::move(exit)), down_(std::move(down)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void enterEvent(QEnterEvent*) override { enter_(); }
    void leaveEvent(QEvent*) override { exit_(); }
    void mousePressEvent(QMouseEvent* event) override {
        // The press is accepted only when the handler returns true; otherwise it is ignored and
        // passes on to the parent widget.
        if (!down_()) event->ignore();
    }

private:
    std::function<void()> enter_;
    std::function<void()> exit_;
    std::function<bool()> down_;
};

QLabel* label(QWidget* parent, const QString& text, int left, int top, int width, int height) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(left, top, width, height);
    return l;
}

// The labels were laid out for a smaller system font than a desktop may have: each one-line label
// grows to hold its whole text, a centred one on both sides.
void widenToText(QLabel* label) {
    // The 2 pixels are a margin beyond the text's measured advance.
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2;
    const int growth = needed - label->width();
    if (growth <= 0) return;
    // A centred label moves left by half its growth: needed 210 against width 199 gives growth 11,
    // so x 71 becomes 66.
    const int left = (label->alignment() & Qt::AlignHCenter) ? label->x() - growth / 2 : label->x();
    label->setGeometry(left, label->y(), needed, label->height());
}

}  // namespace

About* About::Get() {
    QPointer<About>& window = instance();
    // A window still open and not closing is reused; otherwise a new one replaces it.
    if (!window || window->isClosing()) window = new About();
    return window;
}

// The controls must exist before the two Open steps set their texts and widen them, and centring
// comes last so it uses the final size.
About::About() : vt::AppWindow(Kind::Document, 340, 378) {
    SetTitle("About Vantorra");
    SetClosesOnEscape(true);
    CreateControls();
    StaticText2_Open();
    StaticText6_Open();
    AddMenuHandlers();
    CenterOnScreen();
}

void About::CreateControls() {
    QWidget* c = content();
    Canvas1 = label(c, QString(), 20, 14, 300, 100);
    Canvas1->setFocusPolicy(Qt::NoFocus);
    // Without a logo picture the canvas stays empty and the version still shows on it.
    if (vt::Picture logo = Media::vtlogo()) Canvas1->setPixmap(QPixmap::fromImage(*logo));

    // The version sits on the logo's lower left corner.
    StaticText2 = label(Canvas1, QString(), 28 - 20, 92 - 14, 100, 20);
    StaticText2->setFont(QFont("Arial", 10));
    StaticText2->setStyleSheet("color: rgb(255, 255, 255); background: transparent;");

    StaticText1 = label(c, "Programming: Orrin Castellane", 71, 126, 199, 20);
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText3 = label(c, "Distributed by:", 71, 158, 96, 20);

    Canvas2 = new LinkArea(
        c, [this] { Canvas2_MouseEnter(); }, [this] { Canvas2_MouseExit(); }, [this] { return Canvas2_MouseDown(); });
    Canvas2->setGeometry(168, 158, 102, 20);
    Canvas2->setFocusPolicy(Qt::NoFocus);
    // Positions are relative to Canvas2, so the text sits 3 pixels inside the link area.
    linktext = label(Canvas2, "Quillfen Software", 171 - 168, 0, 100, 20);
    // Mouse events go through the label to Canvas2, whose handlers do the colouring and opening.
    linktext->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont underlined = linktext->font();
    underlined.setUnderline(true);
    linktext->setFont(underlined);
    setLinkColour(QColor(0, 0, 255));
    fitLinkRow();

    StaticText6 = label(c, "Games Played: 0", 85, 190, 171, 20);
    StaticText6->setAlignment(Qt::AlignCenter);
    StaticText5 = label(c,
                        "Thanks to Mirela Vance and Dorian Pike for testing, and to everyone who visits the "
                        "Vantorra web site.",
                        20, 222, 300, 47);
    StaticText5->setWordWrap(true);

    Separator1 = new QFrame(c);
    Separator1->setFrameShape(QFrame::HLine);
    Separator1->setFrameShadow(QFrame::Sunken);
    Separator1->setGeometry(77, 287, 200, 4);
}

// "Distributed by:" and the link stay side by side, each as wide as its text.
void About::fitLinkRow() {
    widenToText(StaticText1);
    widenToText(StaticText3);
    widenToText(linktext);
    // The link keeps its laid-out left edge unless "Distributed by:" grew past it: x 71 plus a
    // widened width of 100 gives 171, beyond 168.
    const int linkLeft = std::max(Canvas2->x(), StaticText3->x() + StaticText3->width());
    // The area's width reaches the right edge of the widened link text inside it.
    Canvas2->setGeometry(linkLeft, Canvas2->y(), linktext->x() + linktext->width(), Canvas2->height());
}

void About::StaticText2_Open() {
    StaticText2->setText("Version: " + AppInfo::ShortVersion());
    widenToText(StaticText2);
}

// The count of finished games is kept by the game-over window; shown as the player opens the window.
void About::StaticText6_Open() {
    // The text is read as a number through Val before it is shown, so the label shows a number
    // rather than the stored text itself.
    int64_t gamesPlayed = vt::ToInteger(vt::Val(Preferences::LoadPref("totalGames")));
    StaticText6->setText("Games Played: " + vt::Q(vt::Str(gamesPlayed)));
    widenToText(StaticText6);
}

void About::Canvas2_MouseEnter() { setLinkColour(QColor(255, 0, 0)); }

void About::Canvas2_MouseExit() { setLinkColour(QColor(0, 0, 255)); }

bool About::Canvas2_MouseDown() {
    vt::responder().Open(QUrl(vt::Q(Config::Get(Config::kMakerSite))));
    return false;
}

void About::setLinkColour(const QColor& colour) {
    QPalette palette = linktext->palette();
    // A label draws its text in the WindowText colour, so only the link's text changes colour.
    palette.setColor(QPalette::WindowText, colour);
    linktext->setPalette(palette);
}

void About::AddMenuHandlers() {
    bindMenu("FileClose", [this] { return _FileClose_Action(); });
}

void About::Event_EnableMenuItems() {
    if (QAction* item = FileClose()) item->setEnabled(true);
}

bool About::_FileClose_Action() {
    Close();
    return false;
}
