// The read-me: the desktop's program opens it where there is one, else the game shows its text.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPointer>

#include "app/App.h"
#include "core/Menu.h"
#include "lifecycle/ReadMe.h"
#include "platform/Menus.h"
#include "platform/Window.h"
#include "support/TestEnv.h"

namespace {

// Every test here begins with the base GameTest setup and then App::Start, so the menu commands
// chosen below reach a started app.
class ReadMeTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        App::Start();
    }

    // Walks the window list from the front and returns the first window that qobject_cast accepts
    // as a ReadMe, or nullptr when none is open; the tests use it to tell whether the game showed
    // the text itself.
    ReadMe* ShownWindow() const {
        for (int i = 0; i < vt::WindowList::Count(); ++i) {
            if (auto* window = qobject_cast<ReadMe*>(vt::WindowList::At(i))) return window;
        }
        return nullptr;
    }
};

// With the responder left as it is, the desktop takes the file: exactly one URL is recorded, it
// ends in the RTF under Data, and no ReadMe window is created.
TEST_F(ReadMeTest, TheDesktopsProgramOpensItWhereThereIsOne) {
    vt::Menus::Choose("AppleViewReadMe");
    ASSERT_EQ(responder_->opened.size(), 1u);
    EXPECT_TRUE(responder_->opened[0].toLocalFile().endsWith("/Data/Read Me!.rtf"));
    EXPECT_EQ(ShownWindow(), nullptr);
}

TEST_F(ReadMeTest, WithoutAProgramForItTheGameShowsItsText) {
    // With desktopOpens false the desktop does not take the file, which is the case where the game
    // falls back to a window of its own.
    responder_->desktopOpens = false;
    vt::Menus::Choose("AppleViewReadMe");
    // Pump lets queued events run before the window list is searched.
    Pump();
    // A QPointer turns null once the window is deleted, which the last check of this test relies
    // on.
    QPointer<ReadMe> window = ShownWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    const QString text = window->textView->toPlainText();
    // On failure, the first 80 characters are printed to show what the text actually starts with.
    EXPECT_TRUE(text.startsWith("Vantorra")) << text.left(80).toStdString();
    EXPECT_TRUE(text.contains("Buy low. Sell high. Stay out of jail."));
    EXPECT_TRUE(text.contains("$2,000"));
    // A backslash or a font name in the shown text would mean RTF control words or the font table
    // came through unconverted.
    EXPECT_FALSE(text.contains("\\")) << "no formatting codes";
    EXPECT_FALSE(text.contains("Helvetica")) << "no font table";
    EXPECT_TRUE(window->textView->isReadOnly());

    // Asked again, the same window comes forward.
    vt::Menus::Choose("AppleViewReadMe");
    EXPECT_EQ(ShownWindow(), window.data());
    // The read-me is made the front window so that FileClose acts on it; Choose is expected to
    // return false here, yet after Pump the window is gone and the QPointer is null.
    vt::WindowList::BringToFront(window);
    EXPECT_FALSE(vt::Menus::Choose("FileClose"));
    Pump();
    EXPECT_FALSE(window);
}

TEST_F(ReadMeTest, RichTextBecomesItsPlainWords) {
    const struct {
        const char* rtf;
        const char* text;
    } cases[] = {
        {R"({\rtf1\ansi{\fonttbl{\f0 Helvetica;}}\f0 Hello\par World})", "Hello\n\nWorld"},
        {R"({\rtf1 {\b bold} and {\i italic}})", "bold and italic"},
        {R"({\rtf1 caf\'e9 \{x\} back\\slash})", "caf\u00e9 {x} back\\slash"},
        {R"({\rtf1 {\*\generator Writer;}kept\tab text})", "kept\ttext"},
        {R"({\rtf1\uc1 snow\u9731?man})", "snow\u2603man"},
        {R"({\rtf1 \bullet\tab item})", "\u2022\titem"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf);
        // The expected text is decoded from UTF-8 because the literals hold é, the snowman and the
        // bullet.
        EXPECT_EQ(PlainTextOfRtf(c.rtf), QString::fromUtf8(c.text));
    }
}

}  // namespace
