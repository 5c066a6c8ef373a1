// The Preferences window: each control shows its setting when the window opens and stores it when
// the window closes, however it closes; the password is kept enciphered and shown masked.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include "app/App.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/Menu.h"
#include "core/Preferences.h"
#include "lifecycle/Prefs.h"
#include "platform/Files.h"
#include "platform/Menus.h"
#include "platform/Text.h"
#include "support/TestEnv.h"

namespace {

using Table = std::map<std::string, std::string>;

// The key the tests pass to Engine::encrypter and Engine::decrypt. It is read from the same
// configuration entry, so a cipher stored here is one the window can show as plain text.
std::string passwordKey() { return Config::Get(Config::kPasswordKey); }

// Each test starts from an emptied settings table with sounds off. Any stored value a test sees
// was written either by the test itself or by the window as it closed.
class PrefsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Preferences::Reset();
        // Preferences::sounds is held outside the table, so Reset does not clear it. It is cleared
        // here so that a test which turns it on leaves nothing behind for the next test.
        Preferences::sounds = false;
    }

    // Prefs::Get hands back the window that is already open, if there is one, so Open may return a
    // window already shown. show() makes it visible either way.
    static Prefs* Open() {
        Prefs* window = Prefs::Get();
        window->show();
        return window;
    }

    // Pump lets the close finish. Only after that do the stored values and the settings file hold
    // what the window wrote.
    static void CloseWithSave(Prefs* window) {
        window->PushButton2->click();
        Pump();
    }

    // The settings file as the next start-up reads it.
    static Table FileOnDisk() {
        // MakeTable builds the table from the file on disk. Comparing its result therefore checks
        // what closing wrote, not just the values held in memory.
        Preferences::MakeTable();
        return Preferences::Table();
    }
};

TEST_F(PrefsTest, ShowsEverySettingWhenItOpens) {
    Preferences::SavePref("sounds", "1");
    Preferences::SavePref("arrows", "always");
    Preferences::SavePref("askSave", "0");
    Preferences::SavePref("updateCheck", "1");
    Preferences::SavePref("windowAlpha", "40");
    Preferences::SavePref("dealerLogin", "nightowl");
    Preferences::SavePref("dealerPass", Engine::encrypter("s3cr3t wörd", passwordKey()));

    Prefs* window = Open();
    EXPECT_EQ(window->windowTitle(), "Preferences");
    EXPECT_EQ(window->content()->size(), QSize(392, 292));
    EXPECT_EQ(window->TabPanel1->currentIndex(), 0);
    EXPECT_EQ(window->TabPanel1->tabText(0), "General");
    EXPECT_EQ(window->TabPanel1->tabText(1), "Dealer Account");
    EXPECT_TRUE(window->soundcheck->isChecked());
    EXPECT_TRUE(window->arrowcheck->isChecked());
    EXPECT_FALSE(window->onlycheck->isChecked());
    EXPECT_TRUE(window->onlycheck->isEnabled());
    EXPECT_FALSE(window->savecheck->isChecked());
    EXPECT_TRUE(window->updChk->isChecked());
    EXPECT_EQ(window->tSlide->value(), 40);
    EXPECT_EQ(window->StaticText7->text(), "40%");
    EXPECT_EQ(window->login->text(), "nightowl");
    // The stored cipher, made with passwordKey, is shown as the plain password, including its
    // non-ASCII letter.
    EXPECT_EQ(window->pass->text(), "s3cr3t wörd");
    EXPECT_EQ(window->pass->echoMode(), QLineEdit::Password);
    EXPECT_NE(window->pass->displayText(), window->pass->text());
}

TEST_F(PrefsTest, OnlyTheChosenTabsControlsShow) {
    Prefs* window = Open();
    EXPECT_TRUE(window->soundcheck->isVisible());
    EXPECT_TRUE(window->tSlide->isVisible());
    EXPECT_FALSE(window->login->isVisible());
    EXPECT_FALSE(window->pass->isVisible());

    window->TabPanel1->setCurrentIndex(1);
    EXPECT_FALSE(window->soundcheck->isVisible());
    EXPECT_TRUE(window->login->isVisible());
    EXPECT_TRUE(window->pass->isVisible());
    EXPECT_TRUE(window->PushButton2->isVisible());
}

TEST_F(PrefsTest, ArrowsSettingShownAndStoredBack) {
    struct Case {
        // Each case gives the stored value and then the expected states after opening and after
        // closing. An unknown value such as "sometimes" behaves like an absent one: both boxes are
        // unchecked, "only" stays enabled, and closing writes "never". Only "never" itself
        // disables "only".
        const char* stored;  // nullptr: absent
        bool arrows;
        bool only;
        bool onlyEnabled;
        const char* storedAfterClose;
    } cases[] = {
        {"always", true, false, true, "always"},
        {"only", true, true, true, "only"},
        {"never", false, false, false, "never"},
        {"sometimes", false, false, true, "never"},
        {nullptr, false, false, true, "never"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        // Reset is needed on each case so the absent case really finds no "arrows" key left over
        // from the case before.
        Preferences::Reset();
        if (c.stored) Preferences::SavePref("arrows", c.stored);
        Prefs* window = Open();
        EXPECT_EQ(window->arrowcheck->isChecked(), c.arrows);
        EXPECT_EQ(window->onlycheck->isChecked(), c.only);
        EXPECT_EQ(window->onlycheck->isEnabled(), c.onlyEnabled);
        CloseWithSave(window);
        EXPECT_EQ(Preferences::LoadPref("arrows"), c.storedAfterClose);
    }
}

TEST_F(PrefsTest, UncheckingArrowsDisablesOnlyButKeepsItsMark) {
    Preferences::SavePref("arrows", "only");
    Prefs* window = Open();
    // Unchecking arrows greys out "only" but keeps its tick, and closing then stores "never". In
    // the second half, checking arrows again brings back "only" without touching that box.
    window->arrowcheck->click();
    EXPECT_FALSE(window->onlycheck->isEnabled());
    EXPECT_TRUE(window->onlycheck->isChecked());
    CloseWithSave(window);
    EXPECT_EQ(Preferences::LoadPref("arrows"), "never");

    Preferences::SavePref("arrows", "only");
    window = Open();
    window->arrowcheck->click();
    window->arrowcheck->click();
    EXPECT_TRUE(window->onlycheck->isEnabled());
    EXPECT_TRUE(window->onlycheck->isChecked());
    CloseWithSave(window);
    EXPECT_EQ(Preferences::LoadPref("arrows"), "only");
}

TEST_F(PrefsTest, ClosingStoresEveryControlAndWritesTheFile) {
    Preferences::SavePref("sounds", "1");
    Preferences::SavePref("arrows", "only");
    Preferences::SavePref("askSave", "1");
    Preferences::SavePref("updateCheck", "0");
    Preferences::SavePref("highName", "Rollo Quint");
    Preferences::sounds = true;

    Prefs* window = Open();
    window->soundcheck->click();
    window->onlycheck->click();
    window->savecheck->click();
    window->updChk->click();
    window->tSlide->setValue(65);
    window->login->SetText("ace");
    window->pass->SetText("p@ss wörd");
    // Nothing reaches the table before the window closes.
    EXPECT_EQ(Preferences::LoadPref("windowAlpha"), "");
    EXPECT_TRUE(Preferences::sounds);
    window->MoveTo(140, 110);
    CloseWithSave(window);

    EXPECT_FALSE(Preferences::sounds);
    const std::string cipher = Preferences::LoadPref("dealerPass");
    // The stored cipher is made of decimal digits only.
    EXPECT_EQ(cipher.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(Engine::decrypt(cipher, passwordKey()), "p@ss wörd");
    // Each control was clicked once from its stored state. Sounds goes from 1 to 0. Arrows reads
    // "always" because "only" was unticked while arrows stayed on. updateCheck goes from 0 to 1.
    // highName is a key the window does not own and survives unchanged.
    const Table expected = {
        {"sounds", "0"},       {"arrows", "always"},   {"askSave", "0"},
        {"updateCheck", "1"},  {"windowAlpha", "65"},  {"dealerLogin", "ace"},
        {"dealerPass", cipher}, {"highName", "Rollo Quint"},
        {"Preferences Position", "140,110"},
    };
    EXPECT_EQ(Preferences::Table(), expected);
    // Reading the file back also gives the empty key after its final line end.
    Table onDisk = FileOnDisk();
    onDisk.erase("");
    EXPECT_EQ(onDisk, expected);
}

TEST_F(PrefsTest, ALoginPastedWithLineBreaksOrTabsStaysOneSetting) {
    Prefs* window = Open();
    // The login is pasted with a carriage return, a line feed and a tab. If these reached the file
    // unchanged, they could start a separate "updateServer" setting.
    QGuiApplication::clipboard()->setText("ace\r\nupdateServer\thttp://127.0.0.1:1");
    window->login->clear();
    window->login->paste();
    // Each break character becomes one space: "\r\n" gives two spaces and the tab gives one.
    EXPECT_EQ(window->login->text(), "ace  updateServer http://127.0.0.1:1");
    CloseWithSave(window);

    // Reset followed by MakeTable rebuilds the table from the file alone. The pasted text comes
    // back as one dealerLogin value, with no updateServer key.
    Preferences::Reset();
    Preferences::MakeTable();
    EXPECT_EQ(Preferences::LoadPref("dealerLogin"), "ace  updateServer http://127.0.0.1:1");
    EXPECT_EQ(Preferences::LoadPref("updateServer"), "");
}

// Even an untouched window on an empty table writes all of its keys, using what its controls
// showed: "0" for each unticked box, "never" for arrows, 0 for the slider and empty strings for
// login and password.
TEST_F(PrefsTest, UntouchedWindowRewritesItsKeysAsShown) {
    Prefs* window = Open();
    CloseWithSave(window);
    const Table& table = Preferences::Table();
    EXPECT_EQ(table.at("sounds"), "0");
    EXPECT_EQ(table.at("arrows"), "never");
    EXPECT_EQ(table.at("askSave"), "0");
    EXPECT_EQ(table.at("updateCheck"), "0");
    EXPECT_EQ(table.at("windowAlpha"), "0");
    EXPECT_EQ(table.at("dealerLogin"), "");
    EXPECT_EQ(table.at("dealerPass"), "");
}

TEST_F(PrefsTest, EveryWayOfClosingStoresTheSettings) {
    App::Start();
    // Three ways of closing are tried: the window's button, a plain close(), and File > Close with
    // the window in front.
    const std::function<void(Prefs*)> ways[] = {
        [](Prefs* w) { w->PushButton2->click(); },
        [](Prefs* w) { w->close(); },
        [](Prefs* w) {
            vt::WindowList::BringToFront(w);
            vt::Menus::RunEnablingPass();
            EXPECT_TRUE(FileClose()->isEnabled());
            EXPECT_FALSE(vt::Menus::Choose("FileClose"));
        },
    };
    // Each way stores a different alpha (10, 20, then 30), so a match cannot come from the
    // previous round.
    int alpha = 10;
    for (const auto& closeIt : ways) {
        Prefs* window = Open();
        QPointer<Prefs> alive(window);
        window->tSlide->setValue(alpha);
        closeIt(window);
        Pump();
        EXPECT_FALSE(alive);
        EXPECT_EQ(Preferences::LoadPref("windowAlpha"), vt::Str(alpha));
        // The value is checked both in the table in memory and in the file that the next start-up
        // reads.
        EXPECT_EQ(FileOnDisk().at("windowAlpha"), vt::Str(alpha));
        alpha += 10;
    }
}

TEST_F(PrefsTest, SliderLabelFollowsTheValueOnlyWhenItIsSet) {
    struct Case {
        const char* stored;
        int value;
    } cases[] = {{"", 0}, {"37.8", 37}, {"100", 100}, {"250", 100}, {"-5", 0}, {"abc", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Preferences::SavePref("windowAlpha", c.stored);
        Prefs* window = Open();
        EXPECT_EQ(window->tSlide->value(), c.value);
        EXPECT_EQ(window->StaticText7->text(), QString::number(c.value) + "%");
        CloseWithSave(window);
        EXPECT_EQ(Preferences::LoadPref("windowAlpha"), vt::Str(c.value));
    }

    Prefs* window = Open();
    // Tracking is off, so dragging does not change the value until release. The label changes
    // whenever the value is set, as setValue(55) shows.
    EXPECT_FALSE(window->tSlide->hasTracking());
    EXPECT_EQ(window->tSlide->pageStep(), 20);
    window->tSlide->setValue(55);
    EXPECT_EQ(window->StaticText7->text(), "55%");
}

TEST_F(PrefsTest, OpensWhereItWasLastClosed) {
    // The position is stored as "left,top", matching what MoveTo writes on closing.
    Preferences::SavePref("Preferences Position", "130,95");
    Prefs* window = Open();
    EXPECT_EQ(window->Left(), 130);
    EXPECT_EQ(window->Top(), 95);
}

TEST_F(PrefsTest, MenuShowsTheOpenWindowOrANewOne) {
    App::Start();
    EXPECT_FALSE(vt::Menus::Choose("EditPreferences"));
    QPointer<Prefs> first = Prefs::Get();
    EXPECT_TRUE(first->isVisible());
    vt::Menus::Choose("EditPreferences");
    EXPECT_EQ(Prefs::Get(), first.data());

    // Once the first window is closed and destroyed, the menu makes a new one. That window reads
    // the settings afresh and so shows the login changed since.
    first->Close();
    Pump();
    Preferences::SavePref("dealerLogin", "changed");
    vt::Menus::Choose("EditPreferences");
    Prefs* second = Prefs::Get();
    EXPECT_FALSE(first);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->login->text(), "changed");
}

}  // namespace
