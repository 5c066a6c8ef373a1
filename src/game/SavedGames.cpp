#include "game/SavedGames.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>
#include <cmath>
#include <limits>
#include <optional>

#include "core/Area.h"
#include "core/DiskNotice.h"
#include "core/Engine.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Preferences.h"
#include "game/Dealing.h"
#include "platform/Files.h"
#include "platform/Responder.h"
#include "platform/Text.h"

namespace SavedGames {

QString currentgame;
bool gameSaved = false;
std::string saveText;
std::vector<std::string> saveData;

}  // namespace SavedGames

namespace {

const char* const kFieldSeparator = "*$^";
const char* const kFileTypeName = "Vantorra Saved Game";
const char* const kFileType = "VTSV";
const char* const kCreator = "Vntr";
const char* const kSuggestedName = "Untitled Vantorra Save.vts";
const char* const kExtension = ".vts";
const char* const kSaveWhere = "SavedGames::SaveGame";
const char* const kLoadWhere = "SavedGames::LoadGame";
constexpr size_t kDrugCount = 16;

// The fields of a saved game, in file order.
enum Field : size_t {
    kDrugs,
    kBank,
    kCash,
    kCoat,
    kCoatMax,
    kPlace,
    kDays,
    kHealth,
    kLoan,
    kPistol,
    kRifle,
    kTotalDays,
    kTransactions,
    kUmbrella,
    kStats,
    kBoostCar,
    kLoanToday,
    kChemLab,
    kBodyArmor,
    kHealthMax,
    kLawyerRate,
    kPriceRecord,
    kDrugsDealt,
    kFieldCount
};
// Written after the fields every file holds, in this order; older files end before one of them, and
// readers that know only the fields before pass over the rest.
enum LaterField : size_t {
    kAreaName = kFieldCount,
    // Whether the player keeps the chemistry student and the lawyer: the boxes beside them.
    kStudentTicked,
    kLawyerTicked,
};

std::string cipherKey() { return Config::Get(Config::kSavedGameKey); }

int64_t wholeNumber(const std::string& field) { return vt::ToInteger(vt::Val(field)); }
int smallNumber(const std::string& field) { return vt::ToInt32(vt::Val(field)); }

// Transactions are joined by "," and items carry outside text (a flight names the place landed
// in, which comes from a folder name). Inside a record a "," is written as "\." and a "$" as "\s",
// so that neither the record separator nor the field separator "*$^" can occur in one. In
// Transaction's own form a backslash is always followed by "\" or ":", so these pairs never clash
// with it; a log without either character keeps its plain form.
constexpr char kEscape = '\\';
struct LogEscape {
    char plain;
    char code;
};
constexpr LogEscape kLogEscapes[] = {{',', '.'}, {'$', 's'}};

const LogEscape* escapeFor(char plain) {
    for (const auto& e : kLogEscapes) {
        if (e.plain == plain) return &e;
    }
    return nullptr;
}

const LogEscape* escapeCoded(char code) {
    for (const auto& e : kLogEscapes) {
        if (e.code == code) return &e;
    }
    return nullptr;
}

std::string escapeRecord(const std::string& record) {
    std::string out;
    out.reserve(record.size());
    for (char c : record) {
        if (const LogEscape* e = escapeFor(c)) {
            out += {kEscape, e->code};
        } else {
            out += c;
        }
    }
    return out;
}

std::string unescapeRecord(const std::string& record) {
    std::string out;
    out.reserve(record.size());
    for (size_t i = 0; i < record.size(); ++i) {
        if (record[i] != kEscape || i + 1 == record.size()) {
            out += record[i];
            continue;
        }
        const char next = record[++i];
        // Any other pair belongs to Transaction and goes through untouched.
        if (const LogEscape* e = escapeCoded(next)) {
            out += e->plain;
        } else {
            out += {kEscape, next};
        }
    }
    return out;
}

std::string transactionLog() {
    std::vector<std::string> records;
    records.reserve(Globals::transactions.size());
    for (const auto& t : Globals::transactions) records.push_back(escapeRecord(t.ToString()));
    return vt::Join(records, ",");
}

std::vector<Transaction> transactionsFrom(const std::string& log) {
    std::vector<Transaction> out;
    if (log.empty()) return out;
    for (const auto& record : vt::Split(log, ",")) out.emplace_back(unescapeRecord(record));
    return out;
}

std::string drugRecords() {
    std::vector<std::string> records;
    records.reserve(Globals::currentDrugs.size());
    for (const auto& drug : Globals::currentDrugs) records.push_back(drug->ToString());
    return vt::Join(records, ";");
}

// Saving reads the game window and all sixteen drugs; other windows enable Save while no game runs.
bool gameIsRunning() {
    return Maintenance::vt && Maintenance::vt->currentArea && Globals::currentDrugs.size() == kDrugCount;
}

void composeSaveText(const Dealing& game) {
    using namespace SavedGames;
    saveText = drugRecords();
    WriteSave(vt::Str(Globals::bank));
    WriteSave(vt::Str(Globals::cash));
    WriteSave(vt::Str(game.coat));
    WriteSave(vt::Str(game.coatmax));
    WriteSave(vt::Str(game.currentArea->GetLocation()));
    WriteSave(vt::Str(game.days));
    WriteSave(vt::Str(game.health));
    WriteSave(vt::Str(Globals::loan));
    WriteSave(vt::Str(game.pistol));
    WriteSave(vt::Str(game.rifle));
    WriteSave(vt::Str(Globals::totaldays));
    WriteSave(transactionLog());
    WriteSave(vt::Str(game.currentUmbrella));
    WriteSave(IntArrayToStr({Globals::stats.begin(), Globals::stats.end()}));
    WriteBool(game.BoostCarButton->isEnabled());
    WriteBool(game.loanToday);
    WriteSave(IntArrayToStr({game.chemLab.begin(), game.chemLab.end()}));
    WriteBool(game.bodyarmor);
    WriteSave(vt::Str(game.healthmax));
    WriteSave(vt::Str(game.lawyerRate));
    WriteSave(StrArrayToStr(game.priceRecord));
    WriteSave(Globals::drugsdealt);
    // Percent-encoded, as an area's name is a folder's name and may hold the field separator.
    WriteSave(QByteArray::fromStdString(game.currentArea->GetName()).toPercentEncoding().toStdString());
    // An unticked hand is dismissed only by the next daily step, and a stolen car's day has none:
    // until then he is still there, so the file keeps him and the player's choice apart.
    WriteBool(game.chemCheck->isChecked());
    WriteBool(game.lawCheck->isChecked());
}

std::vector<std::string> savedDrugRecords() { return vt::Split(SavedGames::LoadSave(kDrugs), ";"); }

// What a game can hold. Money stays far below where sums of it could overflow, and a Double holds
// every whole amount up to there exactly. The rest follows from the rules of play.
constexpr double kMostMoney = 1e15;
constexpr int kLongestGame = 120;
constexpr int kPlaces = 5;
constexpr int kBestWeapon = 3;
constexpr int kPlainHealth = 100, kHealthWithVest = 150;
constexpr int kFirstCoat = 100, kCoatUpgrade = 25;
constexpr int kLeastLawyerFee = 1000, kMostLawyerFee = 3000;
constexpr int kLeastStudentWage = 400, kMostStudentWage = 1300;
constexpr int kDrugPriceFields[] = {1, 2, 3, 4, 5};  // bought, maximum, minimum, old and current price
constexpr int kDrugQuantityField = 6;
// A day's police: its own chase, a shady deal that was a bust, and the chase or the airport check
// after a stolen car or a flight.
constexpr int kMostPolicePerDay = 3;
// The statistics as the file numbers them (entry 0 is not kept).
constexpr int kPoliceStat = 3, kMuggingStat = 4, kAddictStat = 6;

bool within(const std::string& text, double lowest, double highest) {
    const double value = vt::Val(text);
    return value >= lowest && value <= highest;
}

bool savedWithin(Field field, double lowest, double highest) {
    return within(SavedGames::LoadSave(field), lowest, highest);
}

double saved(Field field) { return vt::Val(SavedGames::LoadSave(field)); }

// A fee or wage is either nothing or one that an offer could have made.
bool noneOrWithin(const std::string& text, double lowest, double highest) {
    return vt::Val(text) == 0 || within(text, lowest, highest);
}

bool drugsWithin(const std::vector<std::string>& records, double coatmax) {
    for (const auto& record : records) {
        for (int field : kDrugPriceFields) {
            if (!within(vt::NthField(record, ",", field + 1), 0, std::numeric_limits<int32_t>::max())) return false;
        }
        if (!within(vt::NthField(record, ",", kDrugQuantityField + 1), 0, coatmax)) return false;
    }
    return true;
}

// A game is saved between two days, so at least its first day is behind it.
bool daysWithinGame() {
    if (!savedWithin(kTotalDays, 2, kLongestGame + 1)) return false;
    return savedWithin(kDays, 1, saved(kTotalDays) - 1);
}

// Every day whose events ran recorded one line of prices. Most take a day; a stolen car's does
// not, but a car can be stolen only once after each move that takes a day (the first day counts
// as one), and while Boost Car is still enabled the last of those chances is unused. Days in jail
// or in hospital pass without a line.
bool priceRecordWithinGame(double recordedDays) {
    const double daysPlayed = saved(kTotalDays) - saved(kDays);
    const double unusedBoost = SavedGames::LoadBool(kBoostCar) ? 1 : 0;
    return recordedDays <= 2 * daysPlayed - unusedBoost;
}

// One coat offer at most on each recorded day, each taken one adding the same room.
bool coatWithinGame(double recordedDays) {
    const double upgrades = (saved(kCoatMax) - kFirstCoat) / kCoatUpgrade;
    if (upgrades < 0 || upgrades > recordedDays || upgrades != std::floor(upgrades)) return false;
    return savedWithin(kCoat, 0, saved(kCoatMax));
}

// Spending and stolen cash are money; the events are counted at most once each recorded day,
// the police a few times.
bool statisticsWithinGame(double recordedDays) {
    const std::string stats = SavedGames::LoadSave(kStats);
    const auto stat = [&stats](int entry) { return vt::NthField(stats, ",", entry + 1); };
    for (int entry = 1; entry <= 6; ++entry) {
        if (!within(stat(entry), 0, kMostMoney)) return false;
    }
    return within(stat(kPoliceStat), 0, kMostPolicePerDay * recordedDays) &&
           within(stat(kMuggingStat), 0, recordedDays) && within(stat(kAddictStat), 0, recordedDays);
}

bool chemistryStudentWithinGame() {
    const std::string chemLab = SavedGames::LoadSave(kChemLab);
    return within(vt::NthField(chemLab, ",", 1), 0, 1) && within(vt::NthField(chemLab, ",", 2), 0, kDrugCount - 1) &&
           noneOrWithin(vt::NthField(chemLab, ",", 3), kLeastStudentWage, kMostStudentWage);
}

// Every value must be one that play could have made: the screen, the day cycle and the end of
// the game compute with them unchecked.
bool valuesWithinGame() {
    for (Field money : {kBank, kCash, kLoan}) {
        if (!savedWithin(money, -kMostMoney, kMostMoney)) return false;
    }
    if (!daysWithinGame()) return false;
    const double recordedDays = vt::CountFields(SavedGames::LoadSave(kPriceRecord), ";");
    if (!priceRecordWithinGame(recordedDays) || !coatWithinGame(recordedDays)) return false;
    if (!statisticsWithinGame(recordedDays)) return false;
    if (!savedWithin(kHealthMax, kPlainHealth, kHealthWithVest)) return false;
    if (!savedWithin(kHealth, 0, saved(kHealthMax))) return false;
    if (!savedWithin(kPlace, 0, kPlaces - 1)) return false;
    if (!savedWithin(kPistol, 0, kBestWeapon) || !savedWithin(kRifle, 0, kBestWeapon)) return false;
    if (!noneOrWithin(SavedGames::LoadSave(kLawyerRate), kLeastLawyerFee, kMostLawyerFee)) return false;
    if (!chemistryStudentWithinGame()) return false;
    return drugsWithin(savedDrugRecords(), saved(kCoatMax));
}

std::string savedAreaName() {
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(SavedGames::LoadSave(kAreaName))).toStdString();
}

// The areas are listed in order of their names, so one added or removed in the area editor moves
// those after it: a file that names its area comes back in that area wherever it stands now, and
// in no other. A file without the name gives its position. -1: no such area.
int savedArea() {
    const std::string name = savedAreaName();
    if (!name.empty()) return Globals::AreaIndex(name);
    const int64_t umbrella = wholeNumber(SavedGames::LoadSave(kUmbrella));
    return umbrella >= 0 && umbrella < static_cast<int64_t>(Globals::umbrellas.size()) ? static_cast<int>(umbrella)
                                                                                         : -1;
}

enum class Verdict { Whole, Damaged, AreaGone };

// Everything a load can stumble on is checked here, while the running game is still untouched.
// A whole game whose area has gone is the player's to bring back, so it is told apart.
Verdict judgeSavedGame() {
    if (SavedGames::saveData.size() < kFieldCount) return Verdict::Damaged;
    const std::vector<std::string> records = savedDrugRecords();
    if (records.size() != kDrugCount) return Verdict::Damaged;
    for (const auto& record : records) {
        if (!Drug("").FromString(record)) return Verdict::Damaged;
    }
    if (!valuesWithinGame()) return Verdict::Damaged;
    if (savedArea() >= 0) return Verdict::Whole;
    return savedAreaName().empty() ? Verdict::Damaged : Verdict::AreaGone;
}

Verdict unpack(const QByteArray& content) {
    SavedGames::saveData = vt::Split(Engine::decrypt(content.toStdString(), cipherKey()), kFieldSeparator);
    return judgeSavedGame();
}

// Files from before the boxes were kept hold hands the player kept: ticked, as they always loaded.
bool savedTick(size_t field) { return SavedGames::saveData.size() <= field || SavedGames::LoadBool(field); }

// The player may keep the running game when asked whether to save it; then nothing is replaced.
// A game window that closes opens a new-game window; that goes too, the loaded game takes its place.
bool closeRunningGame() { return Globals::CloseGameAndAllWindows(); }

void restoreDrugs(Dealing& game) {
    const std::vector<std::string> records = savedDrugRecords();
    game.genDrugLists();
    for (size_t i = 0; i < records.size(); ++i) Globals::currentDrugs[i]->FromString(records[i]);
}

// The running game's window, as it closes, opens a new-game window that reads the areas again: should
// the area have gone meanwhile, the one the file was judged by stands in for it.
void placeInArea(Dealing& game, const std::shared_ptr<Area>& judged) {
    game.currentUmbrella = savedArea();
    game.currentArea = game.currentUmbrella >= 0 ? Globals::umbrellas[game.currentUmbrella] : judged;
    game.currentArea->MoveTo(smallNumber(SavedGames::LoadSave(kPlace)));
}

void restoreGame(Dealing& game, const std::shared_ptr<Area>& judgedArea) {
    using SavedGames::LoadBool;
    using SavedGames::LoadSave;
    restoreDrugs(game);
    Globals::bank = vt::Val(LoadSave(kBank));
    Globals::cash = vt::Val(LoadSave(kCash));
    game.coat = wholeNumber(LoadSave(kCoat));
    game.coatmax = wholeNumber(LoadSave(kCoatMax));
    game.days = smallNumber(LoadSave(kDays));
    game.health = smallNumber(LoadSave(kHealth));
    Globals::loan = vt::Val(LoadSave(kLoan));
    game.pistol = smallNumber(LoadSave(kPistol));
    game.rifle = smallNumber(LoadSave(kRifle));
    Globals::totaldays = smallNumber(LoadSave(kTotalDays));
    Globals::transactions = transactionsFrom(LoadSave(kTransactions));

    placeInArea(game, judgedArea);

    const std::string stats = LoadSave(kStats);
    for (int i = 1; i <= 6; ++i) Globals::stats[i] = wholeNumber(vt::NthField(stats, ",", i + 1));
    game.BoostCarButton->setEnabled(LoadBool(kBoostCar));
    game.loanToday = LoadBool(kLoanToday);
    const std::string chemLab = LoadSave(kChemLab);
    for (int i = 0; i < 3; ++i) game.chemLab[i] = smallNumber(vt::NthField(chemLab, ",", i + 1));
    game.bodyarmor = LoadBool(kBodyArmor);
    game.healthmax = smallNumber(LoadSave(kHealthMax));
    game.lawyerRate = smallNumber(LoadSave(kLawyerRate));
    game.chemCheck->setChecked(savedTick(kStudentTicked));
    game.lawCheck->setChecked(savedTick(kLawyerTicked));
    const std::string priceRecord = LoadSave(kPriceRecord);
    game.priceRecord = priceRecord.empty() ? std::vector<std::string>{} : vt::Split(priceRecord, ";");
    Globals::drugsdealt = LoadSave(kDrugsDealt);
}

std::string fileName(const QString& path) { return vt::S(QFileInfo(path).fileName()); }

// The folder of the game saved or loaded last, kept from one run to the next; the dialogs open there.
const char* const kFolderKey = "lastGameFolder";

void rememberFolderOf(const QString& path) {
    Preferences::SavePref(kFolderKey, vt::Files::EncodeName(QFileInfo(path).absolutePath()).toStdString());
}

QString dialogFolder() {
    const QString last = vt::Files::DecodeName(QByteArray::fromStdString(Preferences::LoadPref(kFolderKey)));
    return !last.isEmpty() && vt::Files::IsFolder(last) ? last : vt::Paths::Documents();
}

// A name typed without an extension would be hidden from File > Load, which lists saved games only.
QString withExtension(const QString& path) {
    return QFileInfo(path).suffix().isEmpty() ? path + kExtension : path;
}

// A file replaced whose new name the disk did not confirm holds this game already: saying that it
// kept what it held would be untrue.
void tellNotSaved(vt::Files::Problem problem) {
    const std::string name = "\"" + fileName(SavedGames::currentgame) + "\"";
    const DiskNotice::Place place{"the disk", "the folder"};
    if (problem == vt::Files::Problem::Unconfirmed) {
        Globals::error(kSaveWhere, "Could not make sure the save file is on the disk");
        Globals::ShowInfo(DiskNotice::NotConfirmed(name + " now holds this game", "the file is", "it", place,
                                                   "; please save again, on another disk if you can"));
        return;
    }
    Globals::error(kSaveWhere, "Could not create save file");
    Globals::ShowInfo("The game could not be saved as " + name + ". " + DiskNotice::Why(problem, place) +
                      " A file of that name keeps what it held before.");
}

// Never in whatever area now stands at the saved position: its places are not the game's.
void tellAreaGone(const QString& path) {
    const std::string area = savedAreaName();
    Globals::error(kLoadWhere, "The area of the saved game is gone: " + area);
    Globals::ShowInfo("The saved game \"" + fileName(path) + "\" was played in the area \"" + area +
                      "\", which is no longer among the areas. Bring that area back (one deleted in the area editor "
                      "is in the trash) to go on with this game.");
}

// A file that could not be written is not the game's file: the next Save asks for one.
void forgetSaveFile() {
    SavedGames::currentgame.clear();
    SavedGames::gameSaved = false;
}

}  // namespace

namespace SavedGames {

bool SaveGame(bool askForFile) {
    if (!gameIsRunning() || MidDay()) return false;
    if (askForFile) {
        QString chosen = vt::responder().ChooseSaveFile("Save Game", kSuggestedName,
                                                        vt::FileTypes::NameFilter(kFileTypeName), dialogFolder());
        if (chosen.isEmpty()) return false;
        currentgame = withExtension(chosen);
    }
    if (currentgame.isEmpty()) return false;
    gameSaved = true;

    composeSaveText(*Maintenance::vt);
    QByteArray content = QByteArray::fromStdString(Engine::encrypter(saveText, cipherKey()));
    vt::Files::Problem problem = vt::Files::Problem::None;
    if (!vt::Files::WriteAtomically(currentgame, content, vt::Files::Access::Shared, &problem)) {
        tellNotSaved(problem);
        // The next save asks for a file again rather than retrying one that just failed.
        forgetSaveFile();
        return false;
    }
    vt::FileTypes::Stamp(currentgame, kFileType, kCreator);
    rememberFolderOf(currentgame);
    return true;
}

bool MidDay() { return Maintenance::vt && !Maintenance::vt->isBetweenDays(); }

void LoadGame(bool fromCaller, const QString& file) {
    const QString path =
        fromCaller ? file
                   : vt::responder().ChooseOpenFile("Load Game", vt::FileTypes::NameFilter(kFileTypeName), dialogFolder());
    if (path.isEmpty()) {
        Globals::error(kLoadWhere, "Could not get folder item for save file");
        return;
    }
    std::optional<QByteArray> content = vt::Files::Read(path);
    if (!content) {
        Globals::error(kLoadWhere, "Could not open game save file for reading");
        Globals::ShowInfo("The saved game \"" + fileName(path) + "\" could not be opened.");
        return;
    }
    // An area put back while the game runs is one the file may need.
    Globals::RereadAreas();
    const Verdict verdict = unpack(*content);
    if (verdict == Verdict::AreaGone) {
        tellAreaGone(path);
        return;
    }
    if (verdict != Verdict::Whole) {
        Globals::error(kLoadWhere, "Unknown exception trying to load game");
        Globals::ShowInfo("\"" + fileName(path) + "\" is not a Vantorra saved game, or it is damaged.");
        return;
    }
    const std::shared_ptr<Area> judgedArea = Globals::umbrellas[static_cast<size_t>(savedArea())];
    if (!closeRunningGame()) return;

    auto* game = new Dealing();
    Maintenance::vt = game;
    Globals::timedGame = false;
    currentgame = path;
    gameSaved = true;
    rememberFolderOf(path);
    restoreGame(*game, judgedArea);
    game->loadGame();
}

bool Unpack(const QByteArray& content) { return unpack(content) == Verdict::Whole; }

void WriteSave(const std::string& text) { saveText += kFieldSeparator + text; }

void WriteBool(bool flag) { WriteSave(flag ? "1" : "0"); }

std::string IntArrayToStr(const std::vector<int64_t>& values) {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (int64_t v : values) texts.push_back(vt::Str(v));
    return vt::Join(texts, ",");
}

std::string StrArrayToStr(const std::vector<std::string>& values) { return vt::Join(values, ";"); }

std::string LoadSave(size_t i) { return i < saveData.size() ? saveData[i] : std::string(); }

bool LoadBool(size_t i) { return LoadSave(i) == "1"; }

}  // namespace SavedGames
