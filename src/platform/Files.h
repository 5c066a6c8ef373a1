#pragma once
// Where the game's folders are, and reading and writing its files. Everything the program writes
// is replaced atomically, so that a crash mid-write never loses the previous copy.
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <optional>
#include <string>

namespace vt {

namespace Paths {
// The application bundle "Vantorra.app" (the folder two levels above the executable).
QString Bundle();
// Tests, benchmarks and tools running outside the bundle point the program at one.
void SetBundle(const QString& bundlePath);
QString Resources();      // Vantorra.app/Contents/Resources
QString ApplicationFolder();  // the folder that holds Vantorra.app
// Tests keep what the program writes beside the application (its error log) in a folder of their own.
void SetApplicationFolder(const QString& folder);
QString Preferences();    // the user's settings folder ($XDG_CONFIG_HOME, else ~/.config)
// The user's data folder: $XDG_DATA_HOME, else (missing or relative) ~/.local/share.
QString DataHome();
// What the player makes of the game's data, his areas: DataHome()/vantorra.
QString PlayerData();
QString Child(const QString& folder, const std::string& name);
// The last part of the path as the file system spells it, byte for byte.
std::string NameOf(const QString& path);
// Where the player keeps documents: the desktop's documents folder when there is one, else home.
QString Documents();
// Where the player keeps pictures: the desktop's pictures folder when there is one, else home.
QString Pictures();
}  // namespace Paths

namespace Files {
// Names as the file system holds them: bytes that are not UTF-8 become the lone surrogates
// U+DC80 + byte, so that a name Qt cannot spell still reaches its file. Valid UTF-8 names are
// plain QStrings.
QString DecodeName(const QByteArray& name);
QByteArray EncodeName(const QString& path);

bool Exists(const QString& path);
bool IsFolder(const QString& path);
// Caps on what the readers of outside input take in.
inline constexpr qint64 kTextFileLimit = qint64{1} << 20;    // area info, message and name lists
inline constexpr qint64 kDocumentLimit = qint64{16} << 20;   // saved games, settings, resource files
inline constexpr qint64 kPictureLimit = qint64{32} << 20;
inline constexpr qint64 kSoundLimit = qint64{32} << 20;
// The whole content of a regular file of at most maxBytes. A FIFO, device, folder or larger file
// reads as unreadable, like one that cannot be opened, and nothing waits on it.
std::optional<QByteArray> Read(const QString& path, qint64 maxBytes = kDocumentLimit);
// The same of a file already open, read from where it stands; checked again as opened, since
// another may have been swapped in for the one looked at.
std::optional<QByteArray> ReadOpenFile(int fd, qint64 maxBytes);
// Who may read a file the program writes. A private file (it holds a password) is created
// readable by its owner only, in a folder that, when the program makes it, only the owner can enter.
enum class Access { Shared, Private };
// Why a file or folder was not changed, as far as the player can do something about it.
// Unconfirmed: the change is made, but the disk failed to confirm that it keeps it (a power cut
// may still undo it). DiskError: the disk itself answered with an error (it may be failing).
enum class Problem { None, Missing, Link, Taken, NoAccess, Full, TooLong, Unconfirmed, DiskError, Other };
// Replaces the file whole, or leaves the old one byte for byte when anything fails, a full disk
// included; true only once the file and its name are on the disk (Folder::Write). `why`, when
// given, receives the problem: after Unconfirmed the file holds the new bytes, after any other the
// old ones. A shared file keeps the mode it had; a private one is made private whatever its mode
// was. What earlier writes that were interrupted left beside the file goes. A path that is a link
// writes the file the link leads to, and the link stays, also when that file is not there yet but
// its folder is.
bool WriteAtomically(const QString& path, const QByteArray& bytes, Access access = Access::Shared,
                     Problem* why = nullptr);
// A folder everyone may look into, and only its owner change.
inline constexpr QFileDevice::Permissions kOpenFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                        QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                        QFileDevice::ExeOther;
// Makes the folder and any missing folder above it, each one created with the given mode and on
// the disk. Taken when a file or a link that leads nowhere stands where one of them belongs.
Problem MakeFolders(const QString& folder, QFileDevice::Permissions mode = kOpenFolder);
// Adds the bytes whole, or nothing when the write fails (a full disk); a private file is made
// private first, whatever its mode was. Only a regular file of the user's own takes them: a link
// in its place is refused, never followed.
bool Append(const QString& path, const QByteArray& bytes, Access access = Access::Shared);
// The problem a failed call's errno stands for.
Problem ProblemOf(int error);
// The longest name, in bytes, that the folder's file system takes for one of its entries.
long NameLimit(const QString& folder);
// Moves a file or folder into the user's trash as the freedesktop.org trash layout has it, so that
// the desktop's trash can list and restore it. A link goes there itself, never what it points to.
// On any problem the item is left untouched.
Problem MoveToTrash(const QString& path);
// Copies a folder's files and sub-folders to `to`, which must not exist yet: first into a hidden
// unfinished folder beside it, renamed to `to` once every file and folder is on the disk, so that
// a crash or a full disk leaves `to` whole or missing, never half made (Folder::CopyIn). Entries
// that are neither files nor folders are left out. False, with nothing left behind, when anything
// fails, `from` is no folder or anything has the name `to`; `why`, when given, receives the problem.
// What earlier writes and copies beside `to` that were killed left goes.
bool CopyFolderWhole(const QString& from, const QString& to, Problem* why = nullptr);
// Folder entries sorted by name, so that every machine lists them in the same order.
QStringList SortedEntries(const QString& folder);
}  // namespace Files

// Mac-style four-character type and creator codes kept in the file's Finder info attribute;
// a file without it takes the codes of the declared type its extension names.
namespace FileTypes {
void Declare(const std::string& name, const std::string& extension, const std::string& type, const std::string& creator);
// Writes the codes; failing to (a file system without extended attributes) is not an error.
void Stamp(const QString& path, const std::string& type, const std::string& creator);
std::string TypeOf(const QString& path);
// "Name (*.ext)" filter for file dialogs; all files for a type without extension.
QString NameFilter(const std::string& typeName);
}  // namespace FileTypes

}  // namespace vt
