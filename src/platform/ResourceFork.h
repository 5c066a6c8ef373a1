#pragma once
// Classic Mac resource files: a header, the resources' data, and a map of type list, reference
// lists and names. Older versions of the game kept their settings in the resource forks of their
// files; the game keeps the picture of its new-game window in its own Vantorra.rsrc.
//
// On this system a file's resource fork lives in its AppleDouble companion "._" + name (entry 2)
// or in the file's extended attribute "user.com.apple.ResourceFork".
//
// Everything read here may come from outside the program, so every offset is checked: a damaged
// file reads as no resource fork, a reference whose data lies outside the file as no resource.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Media.h"

namespace vt {

// The resource type pictures are kept under: the bytes of a PNG (or any image file Qt reads),
// since the classic picture format has no reader here.
inline constexpr const char* kPictureResourceType = "PNGf";

class ResourceFork {
public:
    // nullptr when the bytes are not a well-formed resource file.
    static std::shared_ptr<const ResourceFork> FromBytes(const QByteArray& bytes);
    // A file whose contents are a resource file, as Vantorra.rsrc is; nullptr when it is missing or damaged.
    static std::shared_ptr<const ResourceFork> OpenFile(const QString& path);
    // The resource fork of an existing file; nullptr when the file has none or it is damaged.
    static std::shared_ptr<const ResourceFork> OpenForkOf(const QString& path);
    // Deletes a file and its AppleDouble companion, so that its fork does not outlive it.
    static void RemoveWithFork(const QString& path);
    // Deletes the file's AppleDouble companion alone, and with it the fork kept there.
    static void RemoveCompanionOf(const QString& path);

    // type is a four-character code such as "VTHN".
    std::optional<QByteArray> Get(const std::string& type, int id) const;
    std::string Name(const std::string& type, int id) const;
    // The picture resource of that id; nullptr when there is none or it is not a picture.
    Picture GetPicture(int id) const;
    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        QByteArray data;
        std::string name;
    };
    using Key = std::pair<std::string, int>;

    explicit ResourceFork(std::map<Key, Entry> entries) : entries_(std::move(entries)) {}

    std::map<Key, Entry> entries_;
};

// Builds a resource file; tests write their fixtures with it.
class ResourceWriter {
public:
    void Add(const std::string& type, int id, const QByteArray& data, const std::string& name = std::string());
    // The whole resource file; empty when the data passes the format's 16 MB limit.
    QByteArray Bytes() const;

private:
    struct Resource {
        std::string type;
        int id;
        QByteArray data;
        std::string name;
    };
    std::vector<Resource> resources_;
};

// An AppleDouble companion file holding the given resource fork.
QByteArray AppleDoubleWithFork(const QByteArray& resourceFork);

}  // namespace vt
