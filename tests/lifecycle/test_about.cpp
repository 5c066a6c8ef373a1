// The About window: the running version over the logo, the games played, the maker's link.
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include "core/Preferences.h"
#include "lifecycle/About.h"
#include "platform/Menus.h"
#include "platform/Text.h"
#include "support/TestEnv.h"

namespace {

class AboutTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Clearing the preferences leaves "totalGames" unset, which the zero-count test below
        // relies on.
        Preferences::Reset();
    }

    // Reads the colour the link label paints its text in; the hover test compares it with blue at
    // rest and red under the mouse.
    static QColor linkColour(About* window) { return window->linktext->palette().color(QPalette::WindowText); }
};

TEST_F(AboutTest, ShowsTheVersionOverTheLogoAndTheGamesPlayed) {
    // The count is stored as a string before the window is fetched, so Get must read it while
    // building the window.
    Preferences::SavePref("totalGames", "12");
    About* window = About::Get();
    window->show();

    EXPECT_EQ(window->windowTitle(), "About Vantorra");
    EXPECT_EQ(window->StaticText2->text(), QString("Version: ") + VANTORRA_SHORT_VERSION);
    // The version label must be a child of Canvas1 so it is drawn over the logo, and its
    // stylesheet must set white text.
    EXPECT_EQ(window->StaticText2->parentWidget(), window->Canvas1);
    EXPECT_NE(window->StaticText2->styleSheet().indexOf("rgb(255, 255, 255)"), -1);
    EXPECT_EQ(window->StaticText6->text(), "Games Played: 12");
    EXPECT_EQ(window->linktext->text(), "Quillfen Software");
}

TEST_F(AboutTest, GamesPlayedIsZeroBeforeTheFirstGame) {
    EXPECT_EQ(About::Get()->StaticText6->text(), "Games Played: 0");
}

TEST_F(AboutTest, OneWindowUntilItIsClosed) {
    About* first = About::Get();
    first->show();
    EXPECT_EQ(About::Get(), first);

    // The window goes away only once queued events run, so Pump follows Close; Get must then
    // return a window that is not closing.
    first->Close();
    Pump();
    About* second = About::Get();
    EXPECT_NE(second, nullptr);
    EXPECT_FALSE(second->isClosing());
}

// Whatever the desktop's font, every line is shown whole and the link's active area covers it.
TEST_F(AboutTest, LabelsHoldTheirWholeText) {
    About* window = About::Get();
    window->show();
    // For each label, its width must be at least the advance of its text in its own font, and its
    // rectangle mapped into the content area must lie inside it.
    for (QLabel* label : {window->StaticText1, window->StaticText2, window->StaticText3, window->linktext,
                          window->StaticText6}) {
        SCOPED_TRACE(vt::S(label->text()));
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
        const QRect inWindow(label->mapTo(window->content(), QPoint(0, 0)), label->size());
        EXPECT_TRUE(window->content()->rect().contains(inWindow));
    }
    // The link label must lie inside Canvas2, the area that takes the mouse, and the caption must
    // end at or left of that area so it is not part of the link.
    const QRect link(window->linktext->mapTo(window->Canvas2, QPoint(0, 0)), window->linktext->size());
    EXPECT_TRUE(window->Canvas2->rect().contains(link));
    const QRect distributedBy = window->StaticText3->geometry();
    EXPECT_LE(distributedBy.right(), window->Canvas2->geometry().left()) << "the link does not cover its caption";
}

TEST_F(AboutTest, LinkLightsUpUnderTheMouseAndOpensTheMakersSite) {
    About* window = About::Get();
    window->show();
    EXPECT_EQ(linkColour(window), QColor(0, 0, 255));

    // The events go straight to Canvas2, so no real pointer movement is needed: enter turns the
    // link red and leave returns it to blue.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(window->Canvas2, &enter);
    EXPECT_EQ(linkColour(window), QColor(255, 0, 0));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window->Canvas2, &leave);
    EXPECT_EQ(linkColour(window), QColor(0, 0, 255));

    // A click at (20, 10) inside the canvas must make responder_ record exactly one opened URL,
    // the one listed.
    QTest::mouseClick(window->Canvas2, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(responder_->opened, std::vector<QUrl>{QUrl("http://www.vantorramakers.example")});
}

TEST_F(AboutTest, FileCloseClosesIt) {
    About* window = About::Get();
    window->show();
    QPointer<About> alive(window);
    // The window is brought to the front so the enabling pass enables FileClose for it.
    vt::WindowList::BringToFront(window);

    vt::Menus::RunEnablingPass();
    EXPECT_TRUE(vt::Menus::Item("FileClose")->isEnabled());
    // Choose returns false here; the window is deleted only after Pump runs the deferred close,
    // which turns the QPointer null.
    EXPECT_FALSE(vt::Menus::Choose("FileClose"));
    Pump();
    EXPECT_FALSE(alive);
}

}  // namespace
