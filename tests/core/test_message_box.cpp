/*
 * Tests the window that Globals::dlog shows for a message. Each test queues a handler on the
 * fixture's responder and then calls dlog. The handler gets the MessageBox while it is open,
 * inspects it and usually dismisses it. Afterwards the test checks what the responder recorded in
 * `shown`. The final test swaps in a responder that runs a real local event loop, to prove that
 * dlog does not return before the player answers.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <optional>

#include "core/Globals.h"
#include "core/Menu.h"
#include "core/MessageBox.h"
#include "core/Preferences.h"
#include "platform/Menus.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "support/TestEnv.h"

class MessageBoxTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A windowAlpha value saved by an earlier test would otherwise change the opacity seen
        // here.
        Preferences::Reset();
    }

    // Shows one message and hands its window to `play` while it is open.
    void ShowMessage(const std::string& text, std::function<void(MessageBox*)> play) {
        // The handler has to be queued before dlog, because dlog is what shows the window. A
        // failed ASSERT_NE returns only from this lambda, so `play` never gets a null box.
        responder_->modalHandlers.push_back([play](vt::AppWindow* window) {
            auto* box = qobject_cast<MessageBox*>(window);
            ASSERT_NE(box, nullptr);
            play(box);
        });
        Globals::dlog(text);
    }
};

TEST_F(MessageBoxTest, OpacityFollowsTheWindowAlphaSetting) {
    struct AlphaCase {
        std::optional<std::string> setting;
        double opacity;
    };
    // Opacity is one minus the percent over 100, with a floor of 0.2: "40" gives 0.6, and "95"
    // would give 0.05, which is raised to 0.2. "25.9 percent" must give 0.75, so only the leading
    // 25 counts. Reading 25.9 would give 0.741, outside the 0.005 tolerance. Unparsable, empty and
    // negative values leave the window opaque.
    const std::vector<AlphaCase> cases = {
        {std::nullopt, 1.0}, {"0", 1.0},   {"40", 0.6},         {"100", 0.2}, {"95", 0.2}, {"400", 0.2},
        {"abc", 1.0},        {"", 1.0},    {"25.9 percent", 0.75}, {"-30", 1.0},
    };
    for (const AlphaCase& c : cases) {
        SCOPED_TRACE(c.setting.value_or("(absent)"));
        // Reset for each case, so the absent case really has no setting left from the case before
        // it.
        Preferences::Reset();
        if (c.setting) Preferences::SavePref("windowAlpha", *c.setting);
        // The value stays at -1 if the handler never runs, so EXPECT_NEAR fails instead of passing
        // on a stale value.
        double seen = -1;
        ShowMessage("Cops!", [&](MessageBox* box) {
            seen = box->windowOpacity();
            box->PushButton1->click();
        });
        EXPECT_NEAR(seen, c.opacity, 0.005);
    }
}

// However transparent the setting, a modal window the player must answer stays in sight.
TEST_F(MessageBoxTest, SetWindowAlphaTurnsPercentIntoOpacityNeverBelowAFifth) {
    QWidget window;
    // 80 percent lands exactly on the 0.2 floor; 81 percent would give 0.19 and is raised to 0.2.
    for (auto [percent, opacity] : std::vector<std::pair<int, double>>{{0, 1.0}, {50, 0.5}, {80, 0.2}, {81, 0.2}, {100, 0.2}}) {
        WindowAlpha::SetWindowAlpha(&window, percent);
        EXPECT_NEAR(window.windowOpacity(), opacity, 0.005) << percent;
    }
}

TEST_F(MessageBoxTest, ShowsTheMessageAsAModalWarning) {
    QPointer<MessageBox> shown;
    ShowMessage("You got mugged!\rThey took $500.", [&](MessageBox* box) {
        shown = box;
        EXPECT_EQ(box->windowTitle(), "Urgent Message");
        // The carriage return in the message becomes a newline in the label.
        EXPECT_EQ(box->themsg->text(), "You got mugged!\nThey took $500.");
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(box->content()->size(), QSize(466, 114));
        EXPECT_TRUE(box->PushButton1->isDefault());
        EXPECT_EQ(box->PushButton1->text(), "OK");

        // The warning icon is drawn: the canvas is not one flat colour.
        const QImage icon = box->Canvas1->grab().toImage();
        // The bottom-right pixel is taken as the background colour; any other pixel that differs
        // from it shows the icon was painted.
        const QRgb corner = icon.pixel(icon.width() - 1, icon.height() - 1);
        bool drawn = false;
        for (int y = 0; y < icon.height() && !drawn; ++y) {
            for (int x = 0; x < icon.width() && !drawn; ++x) drawn = icon.pixel(x, y) != corner;
        }
        EXPECT_TRUE(drawn);
        box->PushButton1->click();
    });
    ASSERT_EQ(responder_->OfKind(Shown::Modal).size(), 1u);
    EXPECT_EQ(responder_->shown[0].title, "Urgent Message");
    EXPECT_TRUE(responder_->shown[0].explanation.contains("You got mugged!\nThey took $500."));
    // QPointer nulls itself once the MessageBox is destroyed, so after the events run this checks
    // that dismissing it also freed the window.
    Pump();
    EXPECT_TRUE(shown.isNull());
}

TEST_F(MessageBoxTest, MessageTextIsNeverReadAsMarkup) {
    ShowMessage("<b>Sal</b> wants <i>his</i> money", [](MessageBox* box) {
        EXPECT_EQ(box->themsg->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->themsg->text(), "<b>Sal</b> wants <i>his</i> money");
        box->PushButton1->click();
    });
}

TEST_F(MessageBoxTest, MessagesInARowEachGetAWindowOfTheirOwn) {
    QPointer<MessageBox> first;
    // This handler never clicks OK. The second handler sees the first window already gone or
    // closing, and finds a different object.
    ShowMessage("Prices of Acid crashed!", [&](MessageBox* box) { first = box; });
    ShowMessage("Addicts stole 3 units of Weed.", [&](MessageBox* box) {
        EXPECT_TRUE(first.isNull() || first->isClosing());
        EXPECT_NE(box, first.data());
    });
    const auto modals = responder_->OfKind(Shown::Modal);
    ASSERT_EQ(modals.size(), 2u);
    EXPECT_TRUE(modals[0].explanation.contains("Prices of Acid crashed!"));
    EXPECT_TRUE(modals[1].explanation.contains("Addicts stole 3 units of Weed."));
    // The second window's text does not carry over the earlier message.
    EXPECT_FALSE(modals[1].explanation.contains("Acid"));
}

TEST_F(MessageBoxTest, EveryWayOutDismissesTheWindow) {
    struct WayOut {
        const char* name;
        std::function<void(MessageBox*)> leave;
    };
    const std::vector<WayOut> ways = {
        {"OK", [](MessageBox* box) { box->PushButton1->click(); }},
        {"File > Close",
         [](MessageBox*) {
             // The menu command takes no box: closing comes only through the File menu, and it is
             // checked after the lambda returns through isClosing.
             vt::Menus::RunEnablingPass();
             EXPECT_TRUE(FileClose()->isEnabled());
             EXPECT_TRUE(FileSaveGame()->isEnabled());
             EXPECT_FALSE(vt::Menus::Choose("FileClose"));
         }},
        {"close box", [](MessageBox* box) { box->close(); }},
    };
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        QPointer<MessageBox> shown;
        bool closedByPlayer = false;
        ShowMessage("The lawyer quit.", [&](MessageBox* box) {
            shown = box;
            way.leave(box);
            // isClosing is read here, while the window still exists; after Pump the QPointer is
            // null.
            closedByPlayer = box->isClosing();
        });
        EXPECT_TRUE(closedByPlayer);
        Pump();
        EXPECT_TRUE(shown.isNull());
        EXPECT_EQ(vt::WindowList::Count(), 0);
    }
}

namespace {
// Runs modal windows the way the program does: in a local event loop until they close.
class LoopingResponder : public ScriptedResponder {
public:
    // Unlike the scripted responder, this blocks inside RunModalLoop until the window closes, as a
    // real dlog call would.
    void RunModal(vt::AppWindow* window) override { vt::RunModalLoop(window); }
};
}  // namespace

TEST_F(MessageBoxTest, DlogWaitsUntilThePlayerDismissesEachMessage) {
    vt::SetResponder(std::make_unique<LoopingResponder>());
    std::vector<std::string> events;
    QTimer player;
    player.setInterval(10);
    QObject::connect(&player, &QTimer::timeout, [&] {
        auto* box = qobject_cast<MessageBox*>(QApplication::activeModalWidget());
        // A box that is already closing is skipped, so no message is recorded twice while it goes
        // away.
        if (!box || box->isClosing()) return;
        events.push_back("read " + vt::S(box->themsg->text()));
        box->PushButton1->click();
    });
    player.start();
    // Should the player never answer, the test fails instead of hanging.
    QTimer::singleShot(5000, [] {
        if (auto* box = qobject_cast<MessageBox*>(vt::WindowList::Frontmost())) box->close();
    });

    Globals::dlog("A rival dealer wants his cut.");
    events.push_back("returned");
    Globals::dlog("You paid the hospital.");
    events.push_back("returned");

    // Each "read" comes before its "returned", which shows that each dlog call blocked until its
    // box was dismissed.
    EXPECT_EQ(events, (std::vector<std::string>{"read A rival dealer wants his cut.", "returned",
                                                "read You paid the hospital.", "returned"}));
}
