#pragma once
// Where the game's folders are, and reading and writing its files. Everything the program writes
// is replaced atomically, so that a crash mid-write never loses the previous copy.
#include <QByteArray>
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
QString Preferences();    // the user's settings folder ($XDG_CONFIG_HOME, else ~/.config)
QString Child(const QString& folder, const std::string& name);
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
// The whole content of a regular file of at most maxBytes. A FIFO, device, folder or larger file
// reads as unreadable, like one that cannot be opened, and nothing waits on it.
std::optional<QByteArray> Read(const QString& path, qint64 maxBytes = kDocumentLimit);
// Replaces the file whole, or leaves the old one untouched when anything fails.
bool WriteAtomically(const QString& path, const QByteArray& bytes);
bool Append(const QString& path, const QByteArray& bytes);
bool MoveToTrash(const QString& path);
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
