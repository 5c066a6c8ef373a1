// Saved games: writing the running game to a document through File > Save and Save As, and
// replacing it by a game read back from a document, from File > Load or handed to the program.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <sys/xattr.h>

#include "app/App.h"
#include "core/Area.h"
#include "core/Controls.h"
#include "core/DealingControls.h"
#include "core/Drug.h"
#include "core/Engine.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Preferences.h"
#include "dialogs/Die.h"
#include "dialogs/Police.h"
#include "game/SavedGames.h"
#include "game/Dealing.h"
#include "game/DealingTestAccess.h"
#include "game/EventDraws.h"
#include "lifecycle/NewGame.h"
#include "platform/Files.h"
#include "platform/Menus.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "support/FullDisk.h"
#include "support/GameFixture.h"
#include "support/GameState.h"
#include "support/LocaleScope.h"
#include "support/ReadOnly.h"
#include "support/SyncLog.h"
#include "support/TestEnv.h"

namespace {

const char* const kSeparator = "*$^";

using FieldNames = std::vector<std::string>;

std::string savedPlainText(const QString& path) {
    return Engine::decrypt(vt::Files::Read(path).value_or("").toStdString(), "^Hn4j");
}

std::vector<std::string> savedFields(const QString& path) { return vt::Split(savedPlainText(path), kSeparator); }

bool isDigitsOnly(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Hands the file dialogs to the desktop's own, in which the player types a name and presses
// Return. A message the dialog shows on the way is recorded and answered No, or OK where it asks
// nothing; the dialog is then cancelled, unless it has already answered.
class TypingResponder : public ScriptedResponder {
public:
    explicit TypingResponder(QString typed) : typed_(std::move(typed)) {}
    QStringList questions;

    QString ChooseOpenFile(const QString& title, const QString& nameFilter, const QString& folder) override {
        return typeInto([&] { return desktop_->ChooseOpenFile(title, nameFilter, folder); });
    }

    QString ChooseSaveFile(const QString& title, const QString& suggestedName, const QString& nameFilter,
                           const QString& folder) override {
        return typeInto([&] { return desktop_->ChooseSaveFile(title, suggestedName, nameFilter, folder); });
    }

private:
    QString typeInto(const std::function<QString()>& openDialog) {
        bool typedIn = false;
        QTimer player;
        QObject::connect(&player, &QTimer::timeout, [&] {
            QWidget* front = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(front)) {
                questions << box->text();
                QAbstractButton* answer = box->button(QMessageBox::No);
                (answer ? answer : box->buttons().value(0))->click();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(front)) {
                auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                if (typedIn || !name) {
                    player.stop();
                    dialog->reject();
                    return;
                }
                typedIn = true;
                name->selectAll();
                QTest::keyClicks(name, typed_);
                // A question then runs its own loop, in which this timer must go on.
                QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
            }
        });
        player.start(10);
        return openDialog();
    }

    QString typed_;
    std::unique_ptr<vt::Responder> desktop_ = vt::DesktopResponder();
};

class SavedGameTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        bundle_ = UseBundleCopy();
        App::Start();
        Preferences::Reset();
        SavedGames::gameSaved = false;
        SavedGames::currentgame.clear();
        UseTestAreasOnDisk(TempPath("areas"), {MakeTestArea("Harbor", 0, "Vic"), MakeTestArea("Old Quarter", 1, "Vic"),
                                               MakeTestArea("Riverside", 2, "Vic", ", Bay")});
        Globals::rng().Seed(7);
        game_ = startGame(31, false);
    }

    QPointer<Dealing> startGame(int totaldays, bool timed) {
        TestGame start;
        start.days = totaldays;
        start.timed = timed;
        start.place = 0;
        QPointer<Dealing> game = StartTestGame(start);
        responder_->shown.clear();
        return game;
    }

    // A game far into play, with a value of its own in every saved field.
    void playInto(Dealing& game) {
        Globals::cash = 4200000000.25;
        Globals::bank = 98765432109.5;
        Globals::loan = 3000000000.0 + 1.0 / 3.0;
        game.coat = 40;
        game.coatmax = 150;
        game.days = 17;
        game.health = 87;
        game.healthmax = 150;
        game.pistol = 2;
        game.rifle = 3;
        game.lawyerRate = 2500;
        game.bodyarmor = true;
        game.loanToday = false;
        game.chemLab = {1, 5, 900};
        // Both kept on, to be dismissed by the next day's charges.
        game.chemCheck->setChecked(false);
        game.lawCheck->setChecked(false);
        game.BoostCarButton->setEnabled(false);
        game.currentUmbrella = 2;
        game.currentArea = Globals::umbrellas[2];
        game.currentArea->MoveTo(3);
        Globals::totaldays = 61;
        Globals::stats = {0, 12000, 3400, 3, 2, 1500, 4};
        Globals::drugsdealt = "Acid,Weed";
        // A line for each of the 44 days played, the prices rising and falling.
        game.priceRecord.clear();
        for (int day = 0; day < Globals::totaldays - game.days; ++day) {
            game.priceRecord.push_back(day % 2 == 0 ? "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"
                                                    : "16,15,14,13,12,11,10,9,8,7,6,5,4,3,2,1");
        }
        Globals::currentDrugs[0]->Buy(25);
        Globals::currentDrugs[5]->SetQuantity(15);
        Globals::currentDrugs[5]->SetBoughtPrice(410);
        Globals::transactions = {{"Buy", "Acid", 25, 1000}, {"Sell", "Weed", 5, 400}};
    }

    QString logText() const {
        return QString::fromUtf8(
            vt::Files::Read(QFileInfo(bundle_).absolutePath() + "/VT Errors.log").value_or(""));
    }

    int dialogsOf(Shown::Kind kind) const { return static_cast<int>(responder_->OfKind(kind).size()); }

    // Saves the running game under `name` through Save As.
    QString saveAs(const QString& name) {
        QString path = TempPath(name);
        responder_->files.push_back(path);
        vt::Menus::Choose("FileSaveAs");
        return path;
    }

    QString writeSave(const QString& name, const std::string& plainText) {
        QString path = TempPath(name);
        vt::Files::WriteAtomically(path, QByteArray::fromStdString(Engine::encrypter(plainText, "^Hn4j")));
        return path;
    }

    // Hires help as its offer does: the fee or wage set, the box shown beside it and ticked.
    static QCheckBox* hire(Dealing& game, bool lawyer) {
        if (lawyer) {
            game.lawyerRate = kFee;
        } else {
            game.chemLab = {1, kStudentsDrug, kWage};
        }
        QCheckBox* box = boxOf(game, lawyer);
        box->setChecked(true);
        box->show();
        (lawyer ? game.lawCanvas : game.chemCanvas)->show();
        return box;
    }

    static QCheckBox* boxOf(Dealing& game, bool lawyer) { return lawyer ? game.lawCheck : game.chemCheck; }

    static bool hired(const Dealing& game, bool lawyer) {
        return lawyer ? game.lawyerRate == kFee : game.chemLab == std::array<int, 3>{1, kStudentsDrug, kWage};
    }

    // Walks to the next place on a day on which nothing happens by chance: every draw takes the
    // top of its range, which no chance event comes up on.
    static void playQuietDay(Dealing& game) {
        Globals::rng().Queue(std::vector<double>(5000, 1e12));
        game.areas->SetListIndex((game.currentArea->GetLocation() + 1) % 5);
        game.GoBtn->click();
        while (Globals::rng().Queued() > 0) Globals::rng().InRange(0, 0);
    }

    // The wages that the day cycle paid, as the log records them.
    static std::vector<std::string> payments() {
        std::vector<std::string> paid;
        for (const Transaction& t : Globals::transactions) {
            if (t.GetAction() == "Pay") paid.push_back(t.ToString());
        }
        return paid;
    }

    static constexpr int kFee = 1500, kWage = 900, kStudentsDrug = 5;

    QString bundle_;
    QPointer<Dealing> game_;
};

TEST_F(SavedGameTest, SavingAndLoadingBringsBackEveryFieldAsAnUntimedGame) {
    Globals::timedGame = true;
    playInto(*game_);
    const GameState saved = StateOf(*game_);
    const QString path = saveAs("far along.vts");

    const QByteArray file = vt::Files::Read(path).value_or("");
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(isDigitsOnly(file));
    EXPECT_EQ(static_cast<size_t>(file.size()), 3 * SavedGames::saveText.size());
    EXPECT_EQ(vt::CountFields(SavedGames::saveText, kSeparator), 26);

    Globals::cash = 1;
    Globals::transactions.clear();
    Globals::currentDrugs[0]->SetQuantity(0);
    Globals::timedGame = true;
    SavedGames::LoadGame(true, path);

    QPointer<Dealing> loaded = Maintenance::vt;
    ASSERT_TRUE(loaded);
    EXPECT_NE(loaded, game_);
    EXPECT_TRUE(game_.isNull() || game_->isClosing());
    EXPECT_EQ(StateOf(*loaded), saved);
    EXPECT_EQ(loaded->currentArea, Globals::umbrellas[2]);
    EXPECT_EQ(loaded->location->text(), "Riverside 3, Bay, Riverside");
    EXPECT_EQ(loaded->cashbox->text(), "Cash: $4,200,000,000");
    EXPECT_TRUE(loaded->chemCheck->isVisible());
    EXPECT_TRUE(loaded->lawCheck->isVisible());

    EXPECT_FALSE(Globals::timedGame);
    EXPECT_FALSE(loaded->Timer1->isActive());
    EXPECT_FALSE(loaded->elapsed->isVisible());
    EXPECT_TRUE(SavedGames::gameSaved);
    EXPECT_EQ(SavedGames::currentgame, path);
    EXPECT_EQ(vt::WindowList::Count(), 1) << "the loaded game replaces every window, new-game window included";
    EXPECT_EQ(vt::WindowList::Frontmost(), loaded.data());
    EXPECT_TRUE(responder_->AlertTexts().isEmpty());
}

// The load must bring back each field itself: nothing of the saved game may still be in memory
// when the file is read, so that a field the load forgets shows as a difference.
TEST_F(SavedGameTest, LoadingRestoresEachFieldOverAStateThatDiffersInEveryOne) {
    Dealing& game = *game_;
    playInto(game);
    // Money of everyday size, every drug held, and today's loan already taken, which a new
    // window has not.
    Globals::cash = 48213;
    Globals::bank = 120500;
    Globals::loan = 7300;
    game.loanToday = true;
    for (size_t i = 0; i < Globals::currentDrugs.size(); ++i) {
        Drug& drug = *Globals::currentDrugs[i];
        drug.SetQuantity(static_cast<int64_t>(i) + 1);
        drug.SetBoughtPrice(static_cast<int>(i) * 10 + 5);
    }
    game.coat = 136;
    const GameState saved = StateOf(game);
    const QString path = saveAs("every field.vts");

    // Every global the file holds gets another value, every area stands elsewhere, and the
    // loaded game's window starts as a new window does.
    Globals::cash = 5;
    Globals::bank = 6;
    Globals::loan = 7;
    Globals::totaldays = 31;
    Globals::stats = {0, 11, 22, 33, 44, 55, 66};
    Globals::drugsdealt = "Crack";
    Globals::transactions = {{"Sell", "Crack", 2, 90}};
    for (const auto& drug : Globals::currentDrugs) {
        drug->SetQuantity(0);
        drug->SetBoughtPrice(0);
        drug->SetPrice(drug->GetPrice() + 1);
    }
    for (const auto& area : Globals::umbrellas) area->MoveTo(1);
    {
        Dealing fresh;
        fresh.currentArea = Globals::umbrellas[fresh.currentUmbrella];
        EXPECT_EQ(FieldsWhere(true, StateOf(fresh), saved), FieldNames{}) << "the load starts from other values";
    }

    SavedGames::LoadGame(true, path);
    QPointer<Dealing> loaded = Maintenance::vt;
    ASSERT_TRUE(loaded);
    ASSERT_NE(loaded, game_);
    EXPECT_EQ(FieldsWhere(false, StateOf(*loaded), saved), FieldNames{}) << "each field comes back";

    // And the player sees them.
    EXPECT_EQ(vt::S(loaded->bankbox->text()), "Balance: $120,500");
    EXPECT_EQ(vt::S(loaded->loanbox->text()), "Loan: $7,300");
    EXPECT_EQ(vt::S(loaded->endday->text()), "60");
    EXPECT_EQ(loaded->dayprog->value(), 61 - 17);
    loaded->loanAmount->SetText("100");
    loaded->borrowButton->click();
    EXPECT_EQ(vt::S(loaded->loanmsg->text()), "You've already taken out a loan today, buzz off!");
    EXPECT_EQ(Globals::loan, 7300);
}

TEST_F(SavedGameTest, AFreshGameSavesAnEmptyLogAndLoadsWithNone) {
    const GameState saved = StateOf(*game_);
    const QString path = saveAs("fresh.vts");
    EXPECT_EQ(savedFields(path).at(12), "");

    Globals::transactions = {{"Buy", "Acid", 1, 1}};
    SavedGames::LoadGame(true, path);
    ASSERT_TRUE(Maintenance::vt);
    EXPECT_EQ(StateOf(*Maintenance::vt), saved);
    EXPECT_TRUE(Globals::transactions.empty());
}

TEST_F(SavedGameTest, TransactionItemsHoldingSeparatorsComeBackWhole) {
    struct Case {
        const char* item;
        bool plainForm;  // the file holds the record exactly as the transaction writes it
    };
    const Case cases[] = {
        {"Flight to Riverside 3, Bay", false},
        {"Tony; \"the Knife\"", true},
        {"Cash $5 *$^ back", false},
        {"C:\\dir\\.s", true},
        {"Crystal Meth", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Globals::transactions = {{"Pay", c.item, 1, 900}, {"Buy", "Acid", 2, 1000}};
        const QString path = saveAs("log.vts");
        const Transaction written("Pay", c.item, 1, 900);
        EXPECT_EQ(savedFields(path).at(12) == written.ToString() + ",Buy;Acid;2;1000", c.plainForm);

        Globals::transactions.clear();
        SavedGames::LoadGame(true, path);
        ASSERT_EQ(Globals::transactions.size(), 2u);
        EXPECT_EQ(Globals::transactions[0].GetAction(), "Pay");
        EXPECT_EQ(Globals::transactions[0].GetItem(), c.item);
        EXPECT_EQ(Globals::transactions[0].GetAmount(), 1);
        EXPECT_EQ(Globals::transactions[0].GetPrice(), 900);
        EXPECT_EQ(Globals::transactions[1].GetItem(), "Acid");
    }
}

TEST_F(SavedGameTest, SaveAsksForAFileOnceThenRewritesItWhileSaveAsAlwaysAsks) {
    const QString first = TempPath("first.vts");
    responder_->files = {first};
    vt::Menus::Choose("FileSaveGame");
    ASSERT_EQ(dialogsOf(Shown::SaveDialog), 1);
    EXPECT_EQ(responder_->shown[0].message, "Untitled Vantorra Save.vts Vantorra Saved Game (*.vts)");
    EXPECT_TRUE(SavedGames::gameSaved);

    Globals::cash = 777777.0;
    vt::Menus::Choose("FileSaveGame");
    EXPECT_EQ(dialogsOf(Shown::SaveDialog), 1) << "no second dialog";
    EXPECT_EQ(savedFields(first).at(2), "777777");

    const QString second = saveAs("second.vts");
    EXPECT_EQ(dialogsOf(Shown::SaveDialog), 2);
    EXPECT_EQ(SavedGames::currentgame, second);

    Globals::cash = 5.5;
    vt::Menus::Choose("FileSaveGame");
    EXPECT_EQ(dialogsOf(Shown::SaveDialog), 2);
    EXPECT_EQ(savedFields(second).at(2), "5.5");
    EXPECT_EQ(savedFields(first).at(2), "777777") << "the earlier file is left alone";

    saveAs("third.vts");
    EXPECT_EQ(dialogsOf(Shown::SaveDialog), 3) << "Save As asks even when the game has a file";
    EXPECT_TRUE(responder_->AlertTexts().isEmpty());
}

// A game the player was told is saved is still there after a power cut right after, the first
// time and when it is saved again.
TEST_F(SavedGameTest, ASavedGameIsOnTheDiskWhenTheSaveEnds) {
    SyncLog log;
    const QString path = saveAs("kept.vts");
    ASSERT_TRUE(vt::Files::Exists(path));
    EXPECT_EQ(log.Unsynced(path), std::vector<std::string>());

    SyncLog again;
    Globals::cash = 31337.0;
    vt::Menus::Choose("FileSaveGame");
    EXPECT_EQ(savedFields(path).at(2), "31337");
    EXPECT_EQ(again.Unsynced(path), std::vector<std::string>());
}

TEST_F(SavedGameTest, SaveOfALoadedGameRewritesTheLoadedFile) {
    const QString path = saveAs("resume.vts");
    SavedGames::LoadGame(true, path);
    responder_->shown.clear();

    Globals::cash = 31337.0;
    vt::Menus::Choose("FileSaveGame");
    EXPECT_EQ(dialogsOf(Shown::SaveDialog), 0);
    EXPECT_EQ(savedFields(path).at(2), "31337");
}

TEST_F(SavedGameTest, ACancelledSaveDialogWritesNothingAndChangesNothing) {
    vt::Menus::Choose("FileSaveGame");
    EXPECT_EQ(dialogsOf(Shown::SaveDialog), 1);
    EXPECT_FALSE(SavedGames::gameSaved);
    EXPECT_TRUE(SavedGames::currentgame.isEmpty());

    const QString path = saveAs("kept.vts");
    const QByteArray before = vt::Files::Read(path).value_or("");
    Globals::cash = 1.0;
    vt::Menus::Choose("FileSaveAs");
    EXPECT_EQ(SavedGames::currentgame, path);
    EXPECT_TRUE(SavedGames::gameSaved);
    EXPECT_EQ(vt::Files::Read(path).value_or(""), before);
}

TEST_F(SavedGameTest, SaveWithoutARunningGameDoesNothing) {
    game_->Close();
    Pump();
    ASSERT_FALSE(Maintenance::vt);
    responder_->shown.clear();
    responder_->files = {TempPath("nothing.vts"), TempPath("nothing.vts")};

    vt::Menus::Choose("FileSaveGame");
    vt::Menus::Choose("FileSaveAs");
    EXPECT_TRUE(responder_->shown.empty());
    EXPECT_FALSE(QFile::exists(TempPath("nothing.vts")));
    EXPECT_FALSE(SavedGames::gameSaved);
}

TEST_F(SavedGameTest, AFileThatCannotBeWrittenIsLoggedAndReported) {
    vt::Files::WriteAtomically(TempPath("plain file"), "not a folder");
    responder_->files = {TempPath("plain file/game.vts")};
    vt::Menus::Choose("FileSaveGame");
    EXPECT_TRUE(logText().contains("(SavedGames::SaveGame) Could not create save file"));
    EXPECT_EQ(responder_->AlertTexts().size(), 1);

    // The next Save asks for a file rather than failing on the same one again.
    responder_->files = {TempPath("second try.vts")};
    vt::Menus::Choose("FileSaveGame");
    EXPECT_EQ(dialogsOf(Shown::SaveDialog), 2);
    EXPECT_TRUE(QFile::exists(TempPath("second try.vts")));
    EXPECT_EQ(SavedGames::currentgame, TempPath("second try.vts"));
}

// A name typed without an extension gets the saved games' one, so that File > Load lists it.
TEST_F(SavedGameTest, ANameWithoutExtensionIsSavedAsASavedGame) {
    const struct {
        const char* typed;
        const char* saved;
    } cases[] = {{"my game", "my game.vts"}, {"my game.vts", "my game.vts"}, {"notes.txt", "notes.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        saveAs(c.typed);
        EXPECT_EQ(SavedGames::currentgame, TempPath(c.saved));
        EXPECT_TRUE(QFile::exists(TempPath(c.saved)));
    }
    EXPECT_FALSE(QFile::exists(TempPath("my game")));
}

// The dialogs open where the player keeps his games: the folder of the game saved or loaded last,
// else the documents folder, else home; never the folder the program happened to start in.
// The name of an existing saved game typed without its extension names that game: the dialog
// asks before replacing it, and No leaves it as it was.
TEST_F(SavedGameTest, ANameTypedWithoutExtensionAsksBeforeReplacingTheSavedGameOfThatName) {
    Globals::cash = 111;
    const QString taken = saveAs("taken.vts");
    const QByteArray before = vt::Files::Read(taken).value_or("");
    ASSERT_FALSE(before.isEmpty());
    Globals::cash = 222;
    SavedGames::gameSaved = false;

    auto typing = std::make_unique<TypingResponder>("taken");
    TypingResponder* player = typing.get();
    responder_ = player;
    vt::SetResponder(std::move(typing));
    vt::Menus::Choose("FileSaveGame");

    ASSERT_EQ(player->questions.size(), 1) << "the dialog asked nothing before replacing it";
    EXPECT_TRUE(player->questions[0].startsWith("taken.vts")) << player->questions[0].toStdString();
    EXPECT_EQ(vt::Files::Read(taken).value_or(""), before) << "the saved game was replaced";
    EXPECT_FALSE(SavedGames::gameSaved);
}

// The load dialog lists saved games only: the name of a listed game typed without its extension
// opens that game, as Save As gives a name typed without it the extension. A name of no game is
// still not found.
TEST_F(SavedGameTest, ANameTypedWithoutExtensionInTheLoadDialogOpensTheSavedGameOfThatName) {
    struct Case {
        const char* typed;
        bool opens;
    };
    const Case cases[] = {{"taken", true}, {"taken.vts", true}, {"not there", false}};
    Globals::cash = 111;
    const QString taken = saveAs("taken.vts");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QPointer<Dealing> running = Maintenance::vt;
        Globals::cash = 222;
        auto typing = std::make_unique<TypingResponder>(c.typed);
        TypingResponder* player = typing.get();
        responder_ = player;
        vt::SetResponder(std::move(typing));
        vt::Menus::Choose("FileLoadGame");
        Pump();

        if (c.opens) {
            EXPECT_TRUE(player->questions.isEmpty()) << player->questions.join("\n").toStdString();
            ASSERT_TRUE(Maintenance::vt);
            EXPECT_NE(Maintenance::vt, running);
            EXPECT_EQ(SavedGames::currentgame, taken);
            EXPECT_EQ(Globals::cash, 111);
        } else {
            ASSERT_EQ(player->questions.size(), 1);
            EXPECT_TRUE(player->questions[0].contains("File not found")) << player->questions[0].toStdString();
            EXPECT_EQ(Maintenance::vt, running);
            EXPECT_EQ(Globals::cash, 222);
        }
        EXPECT_TRUE(player->AlertTexts().isEmpty()) << player->AlertTexts().join("\n").toStdString();
    }
}

// A saved game names its area: when no area of that name is left, the game is refused, the alert
// naming the area, and it never comes back in the area now at its old position. A file that is
// damaged as well is told as damaged.
TEST_F(SavedGameTest, AGameWhoseAreaIsNoLongerAmongTheAreasIsRefusedNamingIt) {
    const std::vector<std::string> fields = savedFields(saveAs("harbor.vts"));
    ASSERT_EQ(fields.size(), 26u);
    const GameState running = StateOf(*game_);
    struct Case {
        const char* name;  // of the area the file names
        const char* position;
    };
    const Case cases[] = {{"Nowhere", "1"}, {"Zed's *$^ Bay, \xe5\x90\x8d", "0"}, {"Old Quarter (gone)", "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> changed = fields;
        changed[13] = c.position;
        changed[23] = QByteArray(c.name).toPercentEncoding().toStdString();
        responder_->shown.clear();
        SavedGames::LoadGame(true, writeSave("gone.vts", vt::Join(changed, kSeparator)));

        EXPECT_EQ(Maintenance::vt, game_);
        EXPECT_EQ(StateOf(*game_), running);
        EXPECT_EQ(vt::WindowList::Count(), 1);
        EXPECT_EQ(responder_->AlertTexts(),
                  QStringList({QString("The saved game \"gone.vts\" was played in the area \"%1\", which is no longer "
                                       "among the areas. Bring that area back (one deleted in the area editor is in "
                                       "the trash) to go on with this game.")
                                   .arg(QString::fromUtf8(c.name))}));
        EXPECT_TRUE(logText().endsWith(QString("(SavedGames::LoadGame) The area of the saved game is gone: %1\n")
                                           .arg(QString::fromUtf8(c.name))))
            << logText().toStdString();
    }
}

TEST_F(SavedGameTest, FileDialogsOpenInTheLastGamesFolder) {
    const QString home = TempPath("home");
    vt::Menus::Choose("FileSaveGame");
    ASSERT_EQ(dialogsOf(Shown::SaveDialog), 1);
    EXPECT_EQ(responder_->OfKind(Shown::SaveDialog).back().folder, home) << "no documents folder: home";

    ASSERT_TRUE(QDir().mkpath(home + "/Documents"));
    vt::Menus::Choose("FileSaveAs");
    EXPECT_EQ(responder_->OfKind(Shown::SaveDialog).back().folder, home + "/Documents");

    ASSERT_TRUE(QDir().mkpath(TempPath("games")));
    saveAs("games/first.vts");
    vt::Menus::Choose("FileSaveAs");
    EXPECT_EQ(responder_->OfKind(Shown::SaveDialog).back().folder, TempPath("games"));

    ASSERT_TRUE(QDir().mkpath(TempPath("elsewhere")));
    const QString loaded = saveAs("elsewhere/second.vts");
    SavedGames::LoadGame(true, loaded);
    Pump();
    responder_->files.clear();
    vt::Menus::Choose("FileLoadGame");
    ASSERT_FALSE(responder_->OfKind(Shown::OpenDialog).empty());
    EXPECT_EQ(responder_->OfKind(Shown::OpenDialog).back().folder, TempPath("elsewhere"));
}

TEST_F(SavedGameTest, ASaveOntoAFullDiskKeepsTheOldFileAndTellsThePlayer) {
    FullDisk disk(TempPath("disk"));
    if (!disk.Usable()) GTEST_SKIP() << vt::S(disk.Why());
    playInto(*game_);
    const QString path = disk.Folder() + "/far along.vts";
    responder_->files = {path};
    vt::Menus::Choose("FileSaveAs");
    const std::optional<QByteArray> before = vt::Files::Read(path);
    ASSERT_TRUE(before && !before->isEmpty());
    ASSERT_TRUE(responder_->AlertTexts().isEmpty());

    game_->days = 3;
    disk.Fill();
    vt::Menus::Choose("FileSaveGame");
    disk.Free();

    EXPECT_EQ(vt::Files::Read(path), before);
    EXPECT_EQ(vt::Files::SortedEntries(disk.Folder()), QStringList({"far along.vts"}));
    ASSERT_EQ(responder_->AlertTexts().size(), 1);
    EXPECT_EQ(responder_->AlertTexts()[0],
              "The game could not be saved as \"far along.vts\". The disk may be full. A file of that name keeps "
              "what it held before.");
    if (disk.Mounted()) {
        EXPECT_TRUE(logText().contains("(SavedGames::SaveGame) Could not create save file"));
    }
}

// A folder that takes no writes (here a read-only mount, which holds for root too) keeps the old
// file, and the player is asked to make the folder writable.
TEST_F(SavedGameTest, ASaveIntoAFolderThatTakesNoWritesKeepsTheOldFileAndSaysWhy) {
    playInto(*game_);
    ASSERT_TRUE(QDir().mkpath(TempPath("shut")));
    const QString path = saveAs("shut/far along.vts");
    const std::optional<QByteArray> before = vt::Files::Read(path);
    ASSERT_TRUE(before && !before->isEmpty());
    ASSERT_TRUE(responder_->AlertTexts().isEmpty());

    game_->days = 3;
    {
        ReadOnly shut(TempPath("shut"));
        if (!shut.Made()) GTEST_SKIP() << "no folder can be made read-only here";
        vt::Menus::Choose("FileSaveGame");
    }

    EXPECT_EQ(vt::Files::Read(path), before);
    EXPECT_EQ(vt::Files::SortedEntries(TempPath("shut")), QStringList({"far along.vts"}));
    EXPECT_EQ(responder_->AlertTexts(),
              QStringList({"The game could not be saved as \"far along.vts\". Please make sure that the folder can be "
                           "written to. A file of that name keeps what it held before."}));
    EXPECT_TRUE(logText().endsWith("(SavedGames::SaveGame) Could not create save file\n")) << logText().toStdString();
}

// A disk that fails to keep the new bytes leaves the old file, and the player is told so; one
// that fails to keep the new file's name leaves the new file in place, and the player is told that
// it may not be on the disk, never that the old one is kept.
TEST_F(SavedGameTest, ASaveTheDiskDidNotConfirmSaysWhatTheFileHolds) {
    struct Case {
        const char* what;
        int fileError, folderError;
        const char* cashInFile;
        const char* alertStart;
        const char* logLine;
    } cases[] = {
        {"the bytes fail to reach the disk", EIO, 0, "1000",
         "The game could not be saved as \"kept.vts\". The disk reported an error while writing; it may be failing.",
         "(SavedGames::SaveGame) Could not create save file"},
        {"the new name fails to reach the disk", 0, EIO, "31337",
         "\"kept.vts\" now holds this game, but Vantorra could not make sure that the file is on the disk",
         "(SavedGames::SaveGame) Could not make sure the save file is on the disk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Globals::cash = 1000.0;
        const QString path = saveAs("kept.vts");
        ASSERT_EQ(savedFields(path).at(2), "1000");
        responder_->shown.clear();

        Globals::cash = 31337.0;
        {
            SyncLog log;
            log.FailFileSyncs(c.fileError);
            log.FailFolderSyncs(c.folderError);
            vt::Menus::Choose("FileSaveGame");
        }
        EXPECT_EQ(savedFields(path).at(2), c.cashInFile);
        ASSERT_EQ(responder_->AlertTexts().size(), 1);
        const QString alert = responder_->AlertTexts()[0];
        EXPECT_TRUE(alert.startsWith(c.alertStart)) << alert.toStdString();
        const bool oldFileKept = c.cashInFile == std::string("1000");
        EXPECT_EQ(alert.contains("keeps what it held before"), oldFileKept) << alert.toStdString();
        EXPECT_TRUE(logText().endsWith(QString(c.logLine) + "\n")) << logText().toStdString();
        EXPECT_EQ(vt::Files::SortedEntries(TempPath("")).filter(".vts"), QStringList({"kept.vts"}));
    }
}

TEST_F(SavedGameTest, SavedFilesAreStampedAsSavedGames) {
    saveAs("stamped");
    const QString path = SavedGames::currentgame;
    char info[32] = {};
    const QByteArray name = QFile::encodeName(path);
    if (getxattr(name.constData(), "user.com.apple.FinderInfo", info, sizeof info) < 0) {
        GTEST_SKIP() << "the file system keeps no extended attributes";
    }
    EXPECT_EQ(std::string(info, 8), "VTSVVntr");
    EXPECT_EQ(vt::FileTypes::TypeOf(path), "VTSV");
}

TEST_F(SavedGameTest, DamagedOrForeignFilesAreRefusedAndTheRunningGameStaysAsItWas) {
    playInto(*game_);
    const QString good = saveAs("good.vts");
    const std::string plain = savedPlainText(good);
    const std::vector<std::string> fields = vt::Split(plain, kSeparator);
    const QByteArray digits = vt::Files::Read(good).value_or("");
    auto withFields = [&](const std::vector<std::pair<size_t, std::string>>& values) {
        std::vector<std::string> changed = fields;
        for (const auto& [index, value] : values) changed[index] = value;
        return vt::Join(changed, kSeparator);
    };
    auto withField = [&](size_t index, const std::string& value) { return withFields({{index, value}}); };
    // As files were written before the area's name was kept.
    auto withoutName = [&](const std::vector<std::pair<size_t, std::string>>& values) {
        std::vector<std::string> changed(fields.begin(), fields.begin() + 23);
        for (const auto& [index, value] : values) changed[index] = value;
        return vt::Join(changed, kSeparator);
    };
    const std::string records = fields[0];
    const std::string oneRecord = vt::NthField(records, ";", 1);
    auto withDrugField = [&](size_t index, const std::string& value) {
        std::vector<std::string> drugs = vt::Split(records, ";");
        std::vector<std::string> record = vt::Split(drugs[0], ",");
        record[index] = value;
        drugs[0] = vt::Join(record, ",");
        return vt::Join(drugs, ";");
    };

    struct Case {
        const char* name;
        std::string plainText;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"foreign text", "Dear diary, today I saved nothing."},
        {"22 fields", vt::Join({fields.begin(), fields.begin() + 22}, kSeparator)},
        {"truncated", plain.substr(0, plain.size() / 2)},
        {"fifteen drugs", withField(0, records.substr(0, records.rfind(';')))},
        {"seventeen drugs", withField(0, records + ";" + oneRecord)},
        {"a short drug record", withField(0, "1,2,3;" + records.substr(records.find(';') + 1))},
        {"area past the end, without its name", withoutName({{13, "3"}})},
        {"area before the first, without its name", withoutName({{13, "-1"}})},
        {"a damaged game whose area is gone too", withFields({{9, "99"}, {23, "Nowhere"}})},
        {"place 9", withField(5, "9")},
        {"place -1", withField(5, "-1")},
        {"pistol 99", withField(9, "99")},
        {"rifle -1", withField(10, "-1")},
        {"days INT_MIN", withField(6, "-2147483648")},
        {"no day left", withField(6, "0")},
        {"more days left than the game has", withField(6, "62")},
        {"total days INT_MIN", withField(11, "-2147483648")},
        {"a game longer than the longest", withField(11, "122")},
        {"health above its maximum", withField(7, "151")},
        {"health below nothing", withField(7, "-1")},
        {"maximum health 0", withField(19, "0")},
        {"maximum health 1000", withField(19, "1000")},
        {"coat above its capacity", withField(3, "151")},
        {"coat below nothing", withField(3, "-5")},
        {"capacity below the first coat", withField(4, "99")},
        {"capacity no offers could make", withField(4, "2000000000")},
        {"a lawyer no offer makes", withField(20, "250")},
        {"a chemistry student making drug 16", withField(17, "1,16,900")},
        {"a chemistry student hired twice", withField(17, "2,5,900")},
        {"a chemistry student's wage no offer makes", withField(17, "1,5,100")},
        {"statistics near INT64_MAX", withField(14, "0,9223372036854775000,9223372036854775000,1,1,1,1")},
        {"negative statistics", withField(14, "0,-1,0,0,0,0,0")},
        {"cash of 1e300", withField(2, "1e300")},
        {"bank of -1e300", withField(1, "-1e300")},
        {"a negative price", withField(0, withDrugField(5, "-5"))},
        {"more units than the coat holds", withField(0, withDrugField(6, "9223372036854775807"))},
        {"a game saved before its first day", withFields({{4, "100"}, {6, "61"}, {14, "0,0,0,0,0,0,0"}, {21, ""}})},
        {"capacity between two coats", withField(4, "140")},
        {"more coats than days with offers", withField(4, std::to_string(100 + 25 * 45))},
        {"more price lines than days played and cars stolen", withField(21, std::string(88, ';'))},
        {"a car still to steal after every chance was used",
         withFields({{15, "1"}, {21, std::string(87, ';')}})},
        {"more addict thefts than days", withField(14, "0,12000,3400,3,2,1500,45")},
        {"more muggings than days", withField(14, "0,12000,3400,3,45,1500,4")},
        {"more police than three a day", withField(14, "0,12000,3400,133,2,1500,4")},
        {"a negative addicts statistic", withField(14, "0,12000,3400,3,2,1500,-1")},
    };

    Globals::cash = 12.0;
    const GameState running = StateOf(*game_);
    const QString currentgame = SavedGames::currentgame;

    auto expectRefused = [&](const QString& path, const QString& logged) {
        const int alerts = responder_->AlertTexts().size();
        SavedGames::LoadGame(true, path);
        EXPECT_EQ(responder_->AlertTexts().size(), alerts + 1) << "the player hears of it";
        EXPECT_TRUE(logText().endsWith(logged + "\n")) << logText().toStdString();
        EXPECT_EQ(Maintenance::vt, game_);
        ASSERT_TRUE(game_);
        EXPECT_FALSE(game_->isClosing());
        EXPECT_EQ(vt::WindowList::Count(), 1);
        EXPECT_EQ(StateOf(*game_), running);
        EXPECT_EQ(SavedGames::currentgame, currentgame);
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(writeSave(QString(c.name) + ".vts", c.plainText),
                      "(SavedGames::LoadGame) Unknown exception trying to load game");
    }
    {
        SCOPED_TRACE("digits cut off");
        const QString path = TempPath("cut.vts");
        vt::Files::WriteAtomically(path, digits.left(digits.size() / 3));
        expectRefused(path, "(SavedGames::LoadGame) Unknown exception trying to load game");
    }
    {
        SCOPED_TRACE("missing file");
        expectRefused(TempPath("gone.vts"), "(SavedGames::LoadGame) Could not open game save file for reading");
    }
}

// Games that play can reach at the far end of every range the reader checks: each is saved from
// the game window and must come back whole.
TEST_F(SavedGameTest, GamesAtTheEdgesOfPlayLoadBackWhole) {
    // n days of prices, as a day records them.
    const auto lines = [](int n) {
        return std::vector<std::string>(static_cast<size_t>(n), "900,17000,20,800,6000,400,300,200,70,2000,100,"
                                                                "1400,200,500,6100,300");
    };
    struct Edge {
        const char* name;
        std::function<void(Dealing&)> reach;
    };
    // From the game of playInto: 44 of 60 days played, 44 lines of prices, Boost Car used.
    const std::vector<Edge> edges = {
        {"far along", [](Dealing&) {}},
        {"a 120-day game on its last day",
         [&](Dealing& game) {
             Globals::totaldays = 121;
             game.days = 1;
             game.priceRecord = lines(120);
         }},
        {"a 120-day game with a car stolen after every move",
         [&](Dealing& game) {
             Globals::totaldays = 121;
             game.days = 1;
             game.priceRecord = lines(240);
         }},
        {"a car stolen after every move but the last",
         [&](Dealing& game) {
             game.priceRecord = lines(2 * 44 - 1);
             game.BoostCarButton->setEnabled(true);
         }},
        {"one day recorded, the others spent in hospital and in jail",
         [&](Dealing& game) {
             game.priceRecord = lines(1);
             game.coatmax = 125;
             Globals::stats = {0, 12000, 3400, 3, 1, 1500, 1};
         }},
        {"a full coat",
         [](Dealing& game) {
             Globals::currentDrugs[5]->SetQuantity(game.coatmax - 25);
             game.coat = game.coatmax;
         }},
        {"a coat bought on every day",
         [](Dealing& game) {
             game.coatmax = 100 + 25 * 44;
             Globals::currentDrugs[5]->SetQuantity(game.coatmax - 25);
             game.coat = game.coatmax;
         }},
        {"the fifth place", [](Dealing& game) { game.currentArea->MoveTo(4); }},
        {"a chemistry student making the last drug at the highest wage",
         [](Dealing& game) { game.chemLab = {1, 15, 1300}; }},
        {"a chemistry student gone, who made the first drug at the lowest wage",
         [](Dealing& game) { game.chemLab = {0, 0, 400}; }},
        {"the dearest lawyer", [](Dealing& game) { game.lawyerRate = 3000; }},
        {"the cheapest lawyer", [](Dealing& game) { game.lawyerRate = 1000; }},
        {"muggers, addicts and three police fights every day",
         [](Dealing&) { Globals::stats = {0, 12000, 3400, 3 * 44, 44, 1500, 44}; }},
        {"beaten to nothing after losing the vest",
         [](Dealing& game) {
             game.health = 0;
             game.healthmax = 100;
             game.bodyarmor = false;
         }},
        {"the best weapons", [](Dealing& game) { game.pistol = game.rifle = 3; }},
    };
    for (const Edge& edge : edges) {
        SCOPED_TRACE(edge.name);
        QPointer<Dealing> game = Maintenance::vt;
        ASSERT_TRUE(game);
        // The game loaded last holds what playInto buys.
        for (const auto& drug : Globals::currentDrugs) drug->SetQuantity(0);
        playInto(*game);
        edge.reach(*game);
        const GameState saved = StateOf(*game);
        const QString path = saveAs(QString(edge.name) + ".vts");

        SavedGames::LoadGame(true, path);
        QPointer<Dealing> loaded = Maintenance::vt;
        ASSERT_TRUE(loaded);
        EXPECT_NE(loaded, game) << "refused: " << responder_->AlertTexts().join(" ").toStdString();
        EXPECT_EQ(FieldsWhere(false, StateOf(*loaded), saved), FieldNames{});
        Pump();
    }
}

// The file keeps the hired help as he is and the box beside him as the player left it: unticked
// help comes back hired and unticked, and goes, unpaid, with the next day's charges; ticked help
// comes back and is paid as before.
TEST_F(SavedGameTest, UntickedHelpComesBackUntickedAndGoesWithTheNextChargesAndTickedHelpIsPaid) {
    struct Case {
        const char* name;
        bool lawyer;
        bool ticked;
        const char* savedField;  // the lawyer's fee or the student's record as the file holds it
    };
    const Case cases[] = {
        {"a lawyer kept", true, true, "1500"},
        {"a lawyer unticked", true, false, "1500"},
        {"a student kept", false, true, "1,5,900"},
        {"a student unticked", false, false, "1,5,900"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<Dealing> game = Maintenance::vt;
        ASSERT_TRUE(game);
        QCheckBox* box = hire(*game, c.lawyer);
        if (!c.ticked) QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_EQ(box->isChecked(), c.ticked);

        const QString path = saveAs(QString(c.name) + ".vts");
        const std::vector<std::string> fields = savedFields(path);
        EXPECT_EQ(fields.at(c.lawyer ? 20 : 17), c.savedField);
        ASSERT_EQ(fields.size(), 26u);
        EXPECT_EQ(fields.at(c.lawyer ? 25 : 24), c.ticked ? "1" : "0") << "the box as the player left it";
        EXPECT_TRUE(hired(*game, c.lawyer)) << "saving changes nothing in the running game";
        EXPECT_EQ(box->isChecked(), c.ticked);

        SavedGames::LoadGame(true, path);
        QPointer<Dealing> loaded = Maintenance::vt;
        ASSERT_TRUE(loaded);
        ASSERT_NE(loaded, game);
        EXPECT_TRUE(hired(*loaded, c.lawyer));
        EXPECT_TRUE(boxOf(*loaded, c.lawyer)->isVisible());
        EXPECT_TRUE((c.lawyer ? loaded->lawCanvas : loaded->chemCanvas)->isVisible());
        EXPECT_EQ(boxOf(*loaded, c.lawyer)->isChecked(), c.ticked);

        Globals::transactions.clear();
        Globals::cash = 10000;
        Globals::stats[2] = 0;
        const int64_t coat = loaded->coat;
        playQuietDay(*loaded);
        ASSERT_TRUE(loaded);
        const int wage = c.lawyer ? kFee : kWage;
        const std::string paid = c.lawyer ? "Pay;Lawyer;1;1500" : "Pay;Chemistry Student;1;900";
        EXPECT_EQ(payments(), c.ticked ? std::vector<std::string>{paid} : std::vector<std::string>{});
        EXPECT_EQ(Globals::cash, c.ticked ? 10000 - wage : 10000);
        EXPECT_EQ(Globals::stats[2], c.ticked ? wage : 0);
        EXPECT_EQ(hired(*loaded, c.lawyer), c.ticked);
        EXPECT_EQ(boxOf(*loaded, c.lawyer)->isVisible(), c.ticked);
        if (!c.lawyer) {
            EXPECT_EQ(loaded->coat > coat, c.ticked) << "only a paid student delivers";
        }
        Pump();
    }
}

// Files written before the boxes were kept hold only help the player kept: whether they end before
// the area's name or after it, they load as they always did, the help hired, ticked and paid.
TEST_F(SavedGameTest, OlderFilesWithHiredHelpLoadItTickedAndPaid) {
    const std::vector<std::string> fields = savedFields(saveAs("plain.vts"));
    ASSERT_EQ(fields.size(), 26u);
    for (size_t count : {23u, 24u}) {
        SCOPED_TRACE(count);
        std::vector<std::string> older(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(count));
        older[17] = "1,5,900";
        older[20] = "1500";
        const QPointer<Dealing> running = Maintenance::vt;
        SavedGames::LoadGame(true, writeSave("older.vts", vt::Join(older, kSeparator)));
        QPointer<Dealing> loaded = Maintenance::vt;
        ASSERT_TRUE(loaded);
        ASSERT_NE(loaded, running);
        for (bool lawyer : {true, false}) {
            SCOPED_TRACE(lawyer ? "lawyer" : "student");
            EXPECT_TRUE(hired(*loaded, lawyer));
            EXPECT_TRUE(boxOf(*loaded, lawyer)->isVisible());
            EXPECT_TRUE(boxOf(*loaded, lawyer)->isChecked());
        }

        Globals::transactions.clear();
        Globals::cash = 10000;
        playQuietDay(*loaded);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(payments(), (std::vector<std::string>{"Pay;Chemistry Student;1;900", "Pay;Lawyer;1;1500"}));
        EXPECT_EQ(Globals::cash, 10000 - 900 - 1500);
        EXPECT_TRUE(hired(*loaded, true));
        EXPECT_TRUE(hired(*loaded, false));
        Pump();
    }
}

// What the player has before him in the game window: its title and texts, which of its controls
// show, are on and ticked, its bars and the rows of its lists, and the game behind them.
QStringList seenIn(Dealing& game) {
    QStringList seen = {game.windowTitle()};
    seen << VisibleTexts(&game);
    for (QWidget* w : game.content()->findChildren<QWidget*>()) {
        // The focus ring follows the keyboard focus, which the menus used for a save or a load move.
        if (w->testAttribute(Qt::WA_TransparentForMouseEvents)) continue;
        QString line = QString("%1 %2 %3")
                           .arg(w->metaObject()->className(), w->isHidden() ? "hidden" : "shown",
                                w->isEnabled() ? "on" : "off");
        if (auto* box = qobject_cast<QAbstractButton*>(w); box && box->isCheckable()) {
            line += box->isChecked() ? " ticked" : " unticked";
        }
        if (auto* bar = qobject_cast<QProgressBar*>(w)) line += QString(" %1 of %2").arg(bar->value()).arg(bar->maximum());
        if (auto* list = qobject_cast<ZebraListBox*>(w)) {
            for (int row = 0; row < list->ListCount(); ++row) {
                for (int column = 0; column < list->ColumnCount(); ++column) line += " | " + vt::Q(list->Cell(row, column));
            }
            line += QString(" selected %1").arg(list->ListIndex());
        }
        seen << line;
    }
    std::ostringstream state;
    PrintTo(StateOf(game), &state);
    seen << QString::fromStdString(state.str());
    return seen;
}

// The lines in which two views differ, for a failure that says where.
QStringList differences(const QStringList& a, const QStringList& b) {
    QStringList out;
    for (int i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString left = a.value(i, "<none>"), right = b.value(i, "<none>");
        if (left != right) out << left + "\n    <> " + right;
    }
    return out;
}

enum class Move { GoThere, BoostCar };

// Hired help as the test sets it before a save.
struct Hand {
    const char* name;
    bool hired;
    bool ticked;
};
const Hand kHands[] = {{"none", false, true}, {"ticked", true, true}, {"unticked", true, false}};

// The draws of a day on which the help matters: the day's charges (the hospital price, a paid
// student's batch), every price at the top of its range, the tickets, and events that reach the help
// the day finds. On foot the lawyer is arrested and the lab shut; after a stolen car the lab is shut
// and the car turns out to be a police car, and the arrest draws the sentence of a player without a
// lawyer. Whatever comes after (the next day, after a sentence) is quiet.
std::vector<double> dayDraws(const Dealing& game, Move move, bool lawyer, bool student) {
    using namespace EventDraws;
    std::vector<double> draws;
    Scene scene = SceneOf(game);
    if (move == Move::GoThere) {
        draws.push_back(1000);
        lawyer = lawyer && game.lawCheck->isChecked();
        student = student && game.chemCheck->isChecked();
        if (student) draws.push_back(7);
        scene.goods = scene.goods || student;
        scene.loanDue = Globals::loan != 0;
    }
    scene.lawyer = lawyer;
    scene.student = student;
    for (const auto& drug : Globals::currentDrugs) draws.push_back(drug->GetMaxPrice());
    for (size_t i = 0; i < Globals::umbrellas.size(); ++i) draws.push_back(1300);
    std::map<Step, std::vector<double>> fired;
    if (student) fired[LabShut] = {kYes};
    if (lawyer && move == Move::GoThere) fired[LawyerArrest] = {kYes};
    const std::vector<double> events = Day(scene, fired);
    draws.insert(draws.end(), events.begin(), events.end());
    if (move == Move::BoostCar) {
        draws.insert(draws.end(), {kNo, kYes});
        if (!lawyer) draws.push_back(2);
    }
    return draws;
}

// Every state of the hired help, saved between two days, plays the same next day in the game that
// was saved and in the game loaded from its file, given the same draws, on foot and in a stolen car
// (a day without charges, so that an unticked hand is still there): the player sees the same in
// both. Saving the loaded game writes the file it came from, byte for byte.
TEST_F(SavedGameTest, EveryStateOfTheHiredHelpPlaysTheSameDayInTheSavedAndTheLoadedGame) {
    for (const Hand& lawyer : kHands) {
        for (const Hand& student : kHands) {
            for (Move move : {Move::GoThere, Move::BoostCar}) {
                const std::string name = std::string("lawyer ") + lawyer.name + ", student " + student.name +
                                         (move == Move::GoThere ? ", on foot" : ", in a stolen car");
                SCOPED_TRACE(name);
                for (int i = vt::WindowList::Count() - 1; i >= 0; --i) vt::WindowList::At(i)->deleteLater();
                Pump();
                // The fixture's game: its first day brings nothing.
                Globals::rng().Seed(7);
                QPointer<Dealing> game = startGame(31, false);
                // A day played first draws the hospital's price, which the first day has none of.
                playQuietDay(*game);
                ASSERT_TRUE(game);
                Globals::cash = 10000;
                game->updt(1);
                for (const auto& [hand, isLawyer] : {std::pair{lawyer, true}, std::pair{student, false}}) {
                    if (!hand.hired) continue;
                    QCheckBox* box = hire(*game, isLawyer);
                    if (!hand.ticked) QTest::mouseClick(box, Qt::LeftButton);
                    ASSERT_EQ(box->isChecked(), hand.ticked);
                }
                const QString path = saveAs(QString::fromStdString(name) + ".vts");
                const QByteArray file = vt::Files::Read(path).value_or("");
                ASSERT_FALSE(file.isEmpty());
                // A load draws the day's tickets and hospital price anew: the same ones here.
                std::vector<double> loadDraws(DealingTestAccess::ticketprices(*game).begin(),
                                              DealingTestAccess::ticketprices(*game).end());
                loadDraws.push_back(DealingTestAccess::hospitalCost(*game));
                const std::vector<double> draws = dayDraws(*game, move, lawyer.hired, student.hired);

                const auto playTheDay = [&](Dealing& played) {
                    const size_t shownBefore = responder_->shown.size();
                    QPointer<Dealing> self(&played);
                    Globals::rng().Queue(draws);
                    Globals::rng().Queue(std::vector<double>(3000, 1e12));
                    played.areas->SetListIndex((played.currentArea->GetLocation() + 2) % 5);
                    (move == Move::GoThere ? played.GoBtn : played.BoostCarButton)->click();
                    const size_t leftOver = Globals::rng().Queued();
                    if (Die* arrest = OpenWindow<Die>()) arrest->PushButton1->click();
                    while (Globals::rng().Queued() > 0) Globals::rng().InRange(0, 0);
                    Pump();
                    EXPECT_TRUE(self);
                    QStringList seen = self ? seenIn(*self) : QStringList();
                    for (size_t i = shownBefore; i < responder_->shown.size(); ++i) {
                        const Shown& shown = responder_->shown[i];
                        seen << QString("%1: %2 %3 %4").arg(shown.kind).arg(shown.title, shown.message, shown.explanation);
                    }
                    return std::pair{seen, leftOver};
                };

                const auto [inSaved, savedLeftOver] = playTheDay(*game);
                EXPECT_EQ(savedLeftOver, 3000u) << "the day drew other than its draws";
                const QString shown = inSaved.join("\n");
                if (move == Move::BoostCar) {
                    EXPECT_EQ(shown.contains("your lawyer managed to get you off on a technicality"), lawyer.hired);
                }
                const bool labThere = student.hired && (move == Move::BoostCar || student.ticked);
                EXPECT_EQ(shown.contains("shut him down"), labThere);

                Globals::rng().StartRecording();
                Globals::rng().Queue(loadDraws);
                SavedGames::LoadGame(true, path);
                QPointer<Dealing> loaded = Maintenance::vt;
                ASSERT_TRUE(loaded);
                ASSERT_NE(loaded, game);
                ASSERT_EQ(Globals::rng().Queued(), 0u);
                ASSERT_EQ(Globals::rng().Draws().size(), loadDraws.size()) << "a load draws more than the day's prices";
                responder_->files.push_back(TempPath("again.vts"));
                vt::Menus::Choose("FileSaveAs");
                EXPECT_EQ(vt::Files::Read(TempPath("again.vts")).value_or(""), file) << "save, load, save";

                const auto [inLoaded, loadedLeftOver] = playTheDay(*loaded);
                EXPECT_EQ(loadedLeftOver, savedLeftOver);
                const QStringList differ = differences(inSaved, inLoaded);
                EXPECT_TRUE(differ.isEmpty()) << differ.join("\n").toStdString();
            }
        }
    }
}

TEST_F(SavedGameTest, AFileNamedInAnotherEncodingOpensFromTheDesktop) {
    Globals::cash = 4321.0;
    const QByteArray content = vt::Files::Read(saveAs("plain.vts")).value_or("");
    const QByteArray raw = QFile::encodeName(temp_->path()) + "/caf\351.vts";
    FILE* f = std::fopen(raw.constData(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(content.constData(), 1, static_cast<size_t>(content.size()), f);
    std::fclose(f);
    Globals::cash = 1.0;

    TheApp()->Event_OpenDocument(vt::Files::DecodeName(raw));

    ASSERT_TRUE(Maintenance::vt);
    EXPECT_NE(Maintenance::vt, game_);
    EXPECT_EQ(Globals::cash, 4321.0);
    EXPECT_EQ(vt::Files::EncodeName(SavedGames::currentgame), raw);
    EXPECT_TRUE(responder_->AlertTexts().isEmpty());
}

// A folder and a game named in Latin-1, as an older system or a copy from one leaves them: the game
// saved, loaded and saved again through the menus stays the one file, changed in place, no folder
// the game can spell in its stead appears beside it, and the dialogs open in that folder next time,
// also after a restart.
TEST_F(SavedGameTest, AGameNamedInAnotherEncodingIsSavedInPlaceAndItsFolderRemembered) {
    const QByteArray rawFolder = vt::Files::EncodeName(temp_->path()) + "/caf\351";
    ASSERT_EQ(::mkdir(rawFolder.constData(), 0755), 0);
    const QString folder = vt::Files::DecodeName(rawFolder);
    const QString path = vt::Files::DecodeName(rawFolder + "/r\351sum\351.vts");
    const QStringList besideFolder = vt::Files::SortedEntries(temp_->path());

    Globals::cash = 1111.0;
    responder_->files = {path};
    vt::Menus::Choose("FileSaveAs");
    ASSERT_TRUE(responder_->AlertTexts().isEmpty()) << responder_->AlertTexts().join("\n").toStdString();
    ASSERT_TRUE(vt::Files::Exists(path)) << "written elsewhere";
    EXPECT_EQ(savedFields(path).at(2), "1111");

    Globals::cash = 1.0;
    responder_->files = {path};
    vt::Menus::Choose("FileLoadGame");
    Pump();
    EXPECT_EQ(Globals::cash, 1111.0);
    EXPECT_EQ(vt::Files::EncodeName(responder_->OfKind(Shown::OpenDialog).back().folder).toStdString(), rawFolder.toStdString());

    Globals::cash = 2222.0;
    responder_->shown.clear();
    vt::Menus::Choose("FileSaveGame");
    EXPECT_EQ(dialogsOf(Shown::SaveDialog), 0);
    EXPECT_TRUE(responder_->AlertTexts().isEmpty()) << responder_->AlertTexts().join("\n").toStdString();
    EXPECT_EQ(savedFields(path).at(2), "2222");
    EXPECT_EQ(vt::Files::SortedEntries(folder), QStringList({vt::Files::DecodeName("r\351sum\351.vts")}));
    EXPECT_EQ(vt::Files::SortedEntries(temp_->path()), besideFolder);

    ASSERT_TRUE(Preferences::SaveTable());
    Preferences::MakeTable();
    vt::Menus::Choose("FileSaveAs");
    EXPECT_EQ(vt::Files::EncodeName(responder_->OfKind(Shown::SaveDialog).back().folder).toStdString(), rawFolder.toStdString());
}

TEST_F(SavedGameTest, MoneyKeepsItsCentsUnderEveryLocale) {
    for (const char* name : {"de_DE.UTF-8", "tr_TR.UTF-8"}) {
        SCOPED_TRACE(name);
        LocaleScope locale(name);
        ASSERT_TRUE(locale.Active()) << name << " is not installed (scripts/deps.sh makes it)";
        Globals::cash = 1234.56;
        Globals::bank = 0.25;
        Globals::loan = 5500.5;
        const QString path = saveAs("cents.vts");
        EXPECT_EQ(savedFields(path).at(2), "1234.56");
        EXPECT_EQ(savedFields(path).at(1), "0.25");

        Globals::cash = Globals::bank = Globals::loan = 0;
        SavedGames::LoadGame(true, path);
        ASSERT_TRUE(Maintenance::vt);
        EXPECT_EQ(Globals::cash, 1234.56);
        EXPECT_EQ(Globals::bank, 0.25);
        EXPECT_EQ(Globals::loan, 5500.5);
        game_ = Maintenance::vt;
    }
}

TEST_F(SavedGameTest, LoadFromTheMenuShowsSavedGamesAndACancelOnlyLogs) {
    const QString path = saveAs("menu.vts");
    responder_->shown.clear();
    const GameState running = StateOf(*game_);

    vt::Menus::Choose("FileLoadGame");
    ASSERT_EQ(dialogsOf(Shown::OpenDialog), 1);
    EXPECT_EQ(responder_->shown[0].message, "Vantorra Saved Game (*.vts)");
    EXPECT_EQ(Maintenance::vt, game_);
    EXPECT_EQ(StateOf(*game_), running);
    EXPECT_TRUE(logText().contains("(SavedGames::LoadGame) Could not get folder item for save file"));
    EXPECT_TRUE(responder_->AlertTexts().isEmpty());

    responder_->files = {path};
    vt::Menus::Choose("FileLoadGame");
    ASSERT_TRUE(Maintenance::vt);
    EXPECT_NE(Maintenance::vt, game_);
    EXPECT_EQ(SavedGames::currentgame, path);
}

TEST_F(SavedGameTest, KeepingTheRunningGameWhenAskedToSaveItCancelsTheLoad) {
    const QString path = saveAs("other.vts");
    Preferences::SavePref("askSave", true);
    Globals::cash = 99.0;

    responder_->answers = {2};  // Cancel: keep playing
    SavedGames::LoadGame(true, path);
    EXPECT_EQ(dialogsOf(Shown::Question), 1);
    EXPECT_EQ(Maintenance::vt, game_);
    ASSERT_TRUE(game_);
    EXPECT_FALSE(game_->isClosing());
    EXPECT_EQ(Globals::cash, 99.0);
    EXPECT_EQ(vt::WindowList::Count(), 1);

    responder_->answers = {3};  // Don't Save
    SavedGames::LoadGame(true, path);
    ASSERT_TRUE(Maintenance::vt);
    EXPECT_NE(Maintenance::vt, game_);
    EXPECT_EQ(Globals::cash, 2000.0);
    EXPECT_EQ(vt::WindowList::Count(), 1);
}

// File > New and File > Load during a game: whatever the answer to the save question, there is
// one game window or one new-game window, never two; keeping the game keeps it whole.
TEST_F(SavedGameTest, NewGameAndLoadLeaveOneGameOrOneNewGameWindowWhateverTheAnswer) {
    const QString other = saveAs("other.vts");
    Preferences::SavePref("askSave", true);
    struct Case {
        const char* name;
        const char* menuItem;
        int answer;
        QString file;  // for the save dialog, and then the one the load reads
        bool keepsGame;
    };
    const Case cases[] = {
        {"New, Cancel", "FileNew", 2, {}, true},
        {"New, Save with the dialog cancelled", "FileNew", 1, {}, true},
        {"New, Don't Save", "FileNew", 3, {}, false},
        {"New, Save", "FileNew", 1, TempPath("evening.vts"), false},
        {"Load, Cancel", "FileLoadGame", 2, {}, true},
        {"Load, Save with the dialog cancelled", "FileLoadGame", 1, {}, true},
        {"Load, Don't Save", "FileLoadGame", 3, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = vt::WindowList::Count() - 1; i >= 0; --i) vt::WindowList::At(i)->deleteLater();
        Pump();
        game_ = startGame(31, false);
        Globals::dontAskSave = false;
        QPointer<vt::AppWindow> side = new vt::AppWindow(vt::AppWindow::Kind::Floating, 100, 100);
        side->show();
        // Over before the menu is used: a fight the first day may have brought.
        for (Police* fight : OpenWindows<Police>()) fight->Close();
        const GameState before = StateOf(*game_);
        const bool loading = std::string(c.menuItem) == "FileLoadGame";
        responder_->answers = {c.answer};
        responder_->files.clear();
        if (loading) responder_->files.push_back(other);
        if (c.answer == 1) responder_->files.push_back(c.file);

        vt::Menus::Choose(c.menuItem);
        Pump();

        const int games = static_cast<int>(OpenWindows<Dealing>().size());
        const int newGameWindows = static_cast<int>(OpenWindows<NewGame>().size());
        EXPECT_EQ(games + newGameWindows, 1) << "one game window or one new-game window";
        EXPECT_EQ(games, c.keepsGame || loading ? 1 : 0);
        if (c.keepsGame) {
            ASSERT_TRUE(game_);
            EXPECT_EQ(Maintenance::vt, game_);
            EXPECT_EQ(StateOf(*game_), before);
            EXPECT_TRUE(side) << "nothing else closed";
            EXPECT_FALSE(Globals::dontAskSave);
        } else {
            EXPECT_FALSE(game_);
            EXPECT_FALSE(side);
        }
        if (!c.file.isEmpty()) {
            EXPECT_TRUE(QFile::exists(c.file));
        }
    }
}

TEST_F(SavedGameTest, OnlyDocumentsOfTheSavedGameTypeAreLoaded) {
    playInto(*game_);
    const QString path = saveAs("finder.vts");
    const GameState saved = StateOf(*game_);
    Globals::cash = 3.0;
    const GameState running = StateOf(*game_);

    const QString renamed = TempPath("finder copy.txt");
    QFile::copy(path, renamed);
    vt::FileTypes::Stamp(renamed, "TEXT", "ttxt");
    const QString mislabelled = TempPath("mislabelled.vts");
    QFile::copy(path, mislabelled);
    vt::FileTypes::Stamp(mislabelled, "TEXT", "ttxt");
    if (vt::FileTypes::TypeOf(mislabelled) != "TEXT") GTEST_SKIP() << "the file system keeps no extended attributes";

    responder_->shown.clear();
    for (const QString& other : {renamed, mislabelled}) {
        SCOPED_TRACE(other.toStdString());
        TheApp()->Event_OpenDocument(other);
        EXPECT_TRUE(responder_->shown.empty());
        EXPECT_EQ(Maintenance::vt, game_);
        EXPECT_EQ(StateOf(*game_), running);
    }

    const QString stamped = TempPath("saved game without extension");
    QFile::copy(path, stamped);
    vt::FileTypes::Stamp(stamped, "VTSV", "Vntr");
    TheApp()->Event_OpenDocument(stamped);
    ASSERT_TRUE(Maintenance::vt);
    EXPECT_NE(Maintenance::vt, game_);
    EXPECT_EQ(StateOf(*Maintenance::vt), saved);
    EXPECT_EQ(SavedGames::currentgame, stamped);
}

}  // namespace
