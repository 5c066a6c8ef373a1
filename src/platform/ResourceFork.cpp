/*
 * Reads and writes classic resource forks held in memory. A fork is a 16-byte header giving the
 * data area's and the map's offsets and lengths, then a data area of length-prefixed blobs, then a
 * map of type entries, 12-byte references and a name list. FromBytes checks every read against the
 * region it belongs to, and rejects forks whose regions or resources overlap or repeat. It builds
 * a map from type code and signed id to data and name. OpenForkOf looks for a file's fork in its
 * AppleDouble companion, else in an extended attribute. ResourceWriter lays collected resources
 * out in the same format, and AppleDoubleWithFork wraps such bytes for a companion file.
 */
#include "platform/ResourceFork.h"

#include <QFileInfo>
#include <algorithm>
#include <sys/xattr.h>

#include "platform/Files.h"

namespace vt {

namespace {

constexpr uint32_t kAppleSingleMagic = 0x00051600;
constexpr uint32_t kAppleDoubleMagic = 0x00051607;
constexpr uint32_t kAppleDoubleVersion = 0x00020000;
constexpr uint32_t kResourceForkEntry = 2;
constexpr const char* kForkAttribute = "user.com.apple.ResourceFork";

constexpr int kHeaderSize = 16;
constexpr int kDataStart = 256;       // the header is followed by reserved space up to here
constexpr int kMapHeaderSize = 28;    // header copy, next-map handle, file ref, attributes, two offsets
constexpr int kTypeEntrySize = 8;
constexpr int kReferenceSize = 12;
constexpr uint32_t kMaxDataOffset = 0xFFFFFF;  // reference lists hold 24-bit data offsets

// Big-endian reads that say so when they would run past the bytes they may look at.
class Reader {
public:
    Reader(const QByteArray& bytes, int64_t begin, int64_t end) : bytes_(bytes), begin_(begin), end_(end) {}

    // A range passes only inside [begin, end) of this region; 64-bit arithmetic keeps at + length
    // from wrapping for offsets and lengths read as 32 bits.
    bool has(int64_t at, int64_t length) const { return at >= begin_ && length >= 0 && at + length <= end_; }

    // Reads width bytes, most significant first (widths 1 to 4 are used). Positions are absolute
    // in the whole array, not relative to begin.
    std::optional<uint32_t> u(int64_t at, int width) const {
        if (!has(at, width)) return std::nullopt;
        uint32_t value = 0;
        for (int i = 0; i < width; ++i) {
            value = (value << 8) | static_cast<uint8_t>(bytes_[static_cast<qsizetype>(at + i)]);
        }
        return value;
    }

    std::optional<QByteArray> slice(int64_t at, int64_t length) const {
        if (!has(at, length)) return std::nullopt;
        return bytes_.mid(static_cast<qsizetype>(at), static_cast<qsizetype>(length));
    }

private:
    const QByteArray& bytes_;
    int64_t begin_;
    int64_t end_;
};

// Appends the low width bytes of value, most significant first. Higher bits are dropped, so
// 0xFFFFFFFF written with width 2 gives FF FF.
void putU(QByteArray& out, uint32_t value, int width) {
    for (int i = width - 1; i >= 0; --i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Overwrites width bytes starting at at, in the same byte order; those bytes must already exist.
void setU(QByteArray& out, int at, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) out[at + i] = static_cast<char>((value >> (8 * (width - 1 - i))) & 0xFF);
}

// Type codes are exactly four bytes: longer ones are cut and shorter ones padded with spaces, so
// "PIC" and "PIC " find the same resources.
std::string typeCode(const std::string& type) {
    std::string code = type.substr(0, 4);
    code.resize(4, ' ');
    return code;
}

// The data of the resource at dataOffset in the data area; nothing when it lies outside.
std::optional<QByteArray> resourceData(const Reader& data, int64_t dataStart, uint32_t dataOffset) {
    // Each resource's data is a 4-byte length followed by that many bytes, and all of them must
    // lie inside the data area.
    std::optional<uint32_t> length = data.u(dataStart + dataOffset, 4);
    if (!length) return std::nullopt;
    return data.slice(dataStart + dataOffset + 4, *length);
}

std::string resourceName(const Reader& map, int64_t nameList, uint16_t nameOffset) {
    // 0xFFFF marks a resource without a name; a name that runs past the map also reads as empty.
    if (nameOffset == 0xFFFF) return std::string();
    std::optional<uint32_t> length = map.u(nameList + nameOffset, 1);
    if (!length) return std::string();
    std::optional<QByteArray> text = map.slice(nameList + nameOffset + 1, *length);
    return text ? text->toStdString() : std::string();
}

bool regionsOverlap(uint32_t startA, uint32_t lengthA, uint32_t startB, uint32_t lengthB) {
    // An empty region overlaps nothing. Otherwise each region must start before the other ends:
    // 0+10 and 10+5 do not overlap, while 0+10 and 9+5 do.
    if (lengthA == 0 || lengthB == 0) return false;
    return int64_t{startA} < int64_t{startB} + lengthB && int64_t{startB} < int64_t{startA} + lengthA;
}

std::optional<QByteArray> forkFromAppleDouble(const QByteArray& file) {
    // AppleSingle and AppleDouble share the layout read here: an entry count at 24, then 12-byte
    // entries of id, offset and length starting at 26.
    Reader r(file, 0, file.size());
    std::optional<uint32_t> magic = r.u(0, 4);
    if (!magic || (*magic != kAppleDoubleMagic && *magic != kAppleSingleMagic)) return std::nullopt;
    std::optional<uint32_t> count = r.u(24, 2);
    if (!count) return std::nullopt;
    for (uint32_t i = 0; i < *count; ++i) {
        int64_t entry = 26 + int64_t{12} * i;
        std::optional<uint32_t> id = r.u(entry, 4);
        std::optional<uint32_t> offset = r.u(entry + 4, 4);
        std::optional<uint32_t> length = r.u(entry + 8, 4);
        if (!id || !offset || !length) return std::nullopt;
        // The first resource-fork entry wins. If its offset and length fall outside the companion,
        // nothing is returned.
        if (*id == kResourceForkEntry) return r.slice(*offset, *length);
    }
    return std::nullopt;
}

std::optional<QByteArray> forkFromAttribute(const QString& path) {
    QByteArray name = Files::EncodeName(path);
    // Asking with no buffer returns the attribute's size; 0 or an error means there is no fork.
    ssize_t size = getxattr(name.constData(), kForkAttribute, nullptr, 0);
    if (size <= 0) return std::nullopt;
    QByteArray fork(static_cast<qsizetype>(size), '\0');
    // The attribute is read again into a buffer of that size. If it grew between the calls this
    // read fails; if it shrank, the buffer is cut to what came back.
    size = getxattr(name.constData(), kForkAttribute, fork.data(), static_cast<size_t>(fork.size()));
    if (size <= 0) return std::nullopt;
    fork.resize(static_cast<qsizetype>(size));
    return fork;
}

// On this system a file's fork can live in its AppleDouble companion "._" + name beside it.
QString companionOf(const QString& path) {
    const QFileInfo info(path);
    return info.absolutePath() + "/._" + info.fileName();
}

}  // namespace

std::shared_ptr<const ResourceFork> ResourceFork::FromBytes(const QByteArray& bytes) {
    Reader file(bytes, 0, bytes.size());
    // The fork header holds the data offset, map offset, data length and map length, four bytes
    // each.
    std::optional<uint32_t> dataStart = file.u(0, 4), mapStart = file.u(4, 4);
    std::optional<uint32_t> dataLength = file.u(8, 4), mapLength = file.u(12, 4);
    if (!dataStart || !mapStart || !dataLength || !mapLength) return nullptr;
    if (!file.has(*dataStart, *dataLength) || !file.has(*mapStart, *mapLength)) return nullptr;
    // The data area and the map must each fit within the bytes, and they must share none.
    if (regionsOverlap(*dataStart, *dataLength, *mapStart, *mapLength)) return nullptr;

    Reader data(bytes, *dataStart, int64_t{*dataStart} + *dataLength);
    Reader map(bytes, *mapStart, int64_t{*mapStart} + *mapLength);
    // These two offsets count from the map's start, as the sums below show, while the reads
    // themselves stay absolute.
    std::optional<uint32_t> typeListOffset = map.u(*mapStart + 24, 2);
    std::optional<uint32_t> nameListOffset = map.u(*mapStart + 26, 2);
    if (!typeListOffset || !nameListOffset) return nullptr;
    int64_t typeList = int64_t{*mapStart} + *typeListOffset;
    int64_t nameList = int64_t{*mapStart} + *nameListOffset;
    std::optional<uint32_t> typesMinusOne = map.u(typeList, 2);
    if (!typesMinusOne) return nullptr;
    // The count is stored minus one, so an empty map holds 0xFFFF.
    uint32_t typeCount = (*typesMinusOne + 1) & 0xFFFF;

    // Every reference takes twelve bytes of its own; a map claiming more is damaged (and would
    // otherwise make us walk the same bytes millions of times).
    uint64_t referencesSeen = 0;
    // The resources' data, with their length words, fit in the data area only when no two of them
    // share bytes; a fork whose references claim more copies the same bytes over and over.
    uint64_t bytesTaken = 0;
    std::vector<std::pair<int64_t, int64_t>> spans;  // each resource's bytes: start, end
    std::map<Key, Entry> entries;
    for (uint32_t t = 0; t < typeCount; ++t) {
        // Type entries follow the 2-byte count. Each holds four bytes of type code, the reference
        // count minus one, and its reference list's offset from the type list's start.
        int64_t typeEntry = typeList + 2 + int64_t{kTypeEntrySize} * t;
        std::optional<QByteArray> code = map.slice(typeEntry, 4);
        std::optional<uint32_t> refsMinusOne = map.u(typeEntry + 4, 2);
        std::optional<uint32_t> refListOffset = map.u(typeEntry + 6, 2);
        if (!code || !refsMinusOne || !refListOffset) return nullptr;
        // No mask here: a stored 0xFFFF gives 65536 references, which the check below weighs
        // against the map's length.
        uint32_t refCount = *refsMinusOne + 1;
        referencesSeen += refCount;
        if (referencesSeen * kReferenceSize > *mapLength) return nullptr;
        for (uint32_t i = 0; i < refCount; ++i) {
            int64_t ref = typeList + *refListOffset + int64_t{kReferenceSize} * i;
            std::optional<uint32_t> id = map.u(ref, 2), nameOffset = map.u(ref + 2, 2);
            // Byte 4 of a reference holds attributes and is skipped. Bytes 5 to 7 give the offset
            // into the data area, and the handle in bytes 8 to 11 is never read.
            std::optional<uint32_t> dataOffset = map.u(ref + 5, 3);
            if (!id || !nameOffset || !dataOffset) return nullptr;
            std::optional<QByteArray> content = resourceData(data, *dataStart, *dataOffset);
            // A reference whose data falls outside the data area is left out, and the rest of the
            // fork still loads.
            if (!content) continue;
            bytesTaken += 4 + static_cast<uint64_t>(content->size());
            if (bytesTaken > *dataLength) return nullptr;
            spans.emplace_back(*dataOffset, int64_t{*dataOffset} + 4 + content->size());
            // Ids are stored as 16 bits and read signed, so 0xFFFF becomes -1 and 0x8000 becomes
            // -32768.
            int signedId = static_cast<int16_t>(static_cast<uint16_t>(*id));
            Entry entry{*content, resourceName(map, nameList, static_cast<uint16_t>(*nameOffset))};
            // Two references with the same type and id make the whole fork unreadable, rather than
            // one hiding the other.
            if (!entries.emplace(Key{code->toStdString(), signedId}, std::move(entry)).second) return nullptr;
        }
    }
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i) {
        // After sorting by start, a span that begins before the previous one ends shares bytes
        // with it. Spans 0..10 and 8..20 reject the fork; 0..10 and 10..20 do not.
        if (spans[i].first < spans[i - 1].second) return nullptr;
    }
    return std::shared_ptr<const ResourceFork>(new ResourceFork(std::move(entries)));
}

std::shared_ptr<const ResourceFork> ResourceFork::OpenFile(const QString& path) {
    std::optional<QByteArray> bytes = Files::Read(path);
    // Parses the whole file's contents as a fork; a file that Files::Read refuses gives nullptr.
    return bytes ? FromBytes(*bytes) : nullptr;
}

std::shared_ptr<const ResourceFork> ResourceFork::OpenForkOf(const QString& path) {
    // The file itself must exist; a companion or an attribute alone is not enough.
    if (!Files::Exists(path)) return nullptr;
    std::optional<QByteArray> companion = Files::Read(companionOf(path));
    std::optional<QByteArray> fork = companion ? forkFromAppleDouble(*companion) : std::nullopt;
    // A companion that is missing or unreadable, or that has no resource-fork entry, falls back to
    // the extended attribute.
    if (!fork) fork = forkFromAttribute(path);
    return fork ? FromBytes(*fork) : nullptr;
}

void ResourceFork::RemoveWithFork(const QString& path) {
    // Both removals are tried whatever the first returns, so a file without a companion is still
    // removed.
    QFile::remove(path);
    RemoveCompanionOf(path);
}

void ResourceFork::RemoveCompanionOf(const QString& path) { QFile::remove(companionOf(path)); }

std::optional<QByteArray> ResourceFork::Get(const std::string& type, int id) const {
    auto it = entries_.find({typeCode(type), id});
    if (it == entries_.end()) return std::nullopt;
    // Lookups use the signed id FromBytes stored, and the type after the same four-byte padding.
    return it->second.data;
}

std::string ResourceFork::Name(const std::string& type, int id) const {
    auto it = entries_.find({typeCode(type), id});
    return it == entries_.end() ? std::string() : it->second.name;
}

Picture ResourceFork::GetPicture(int id) const {
    std::optional<QByteArray> bytes = Get(kPictureResourceType, id);
    return bytes ? PictureFromBytes(*bytes) : nullptr;
}

void ResourceWriter::Add(const std::string& type, int id, const QByteArray& data, const std::string& name) {
    // Names are cut to 255 bytes, the most that the one-byte length in the name list can give.
    resources_.push_back({typeCode(type), id, data, name.substr(0, 255)});
}

QByteArray ResourceWriter::Bytes() const {
    // Resources of one type share one reference list, so group them by type.
    std::map<std::string, std::vector<const Resource*>> byType;
    // The map orders types by code; within a type, resources keep the order they were added in.
    for (const Resource& r : resources_) byType[r.type].push_back(&r);

    QByteArray data;
    QByteArray names;
    QByteArray references;
    std::map<const Resource*, std::pair<uint32_t, uint32_t>> placed;  // data offset, name offset
    for (const Resource& r : resources_) {
        // Checked before placing each resource: a data offset must fit the reference's 24 bits, so
        // a resource starting past 0xFFFFFF makes the whole result empty.
        if (static_cast<uint64_t>(data.size()) > kMaxDataOffset) return QByteArray();
        uint32_t nameOffset = 0xFFFF;
        if (!r.name.empty()) {
            nameOffset = static_cast<uint32_t>(names.size());
            putU(names, static_cast<uint32_t>(r.name.size()), 1);
            names.append(r.name.data(), static_cast<qsizetype>(r.name.size()));
        }
        // Data offsets count from the data area's start, and name offsets from the name list's
        // start.
        placed[&r] = {static_cast<uint32_t>(data.size()), nameOffset};
        putU(data, static_cast<uint32_t>(r.data.size()), 4);
        data.append(r.data);
    }

    const int typeListSize = 2 + kTypeEntrySize * static_cast<int>(byType.size());
    QByteArray typeList;
    // With no resources, size() - 1 wraps, and its low two bytes, 0xFFFF, are the stored form of
    // an empty type list.
    putU(typeList, static_cast<uint32_t>(byType.size() - 1), 2);
    for (const auto& [type, members] : byType) {
        typeList.append(type.data(), 4);
        putU(typeList, static_cast<uint32_t>(members.size() - 1), 2);
        // Reference list offsets count from the type list's start, past all the type entries. With
        // two types, the first list starts at 18, and the second starts 12 bytes later for each of
        // the first type's references.
        putU(typeList, static_cast<uint32_t>(typeListSize + references.size()), 2);
        for (const Resource* r : members) {
            putU(references, static_cast<uint32_t>(static_cast<uint16_t>(r->id)), 2);
            putU(references, placed[r].second, 2);
            putU(references, 0, 1);  // attributes
            putU(references, placed[r].first, 3);
            putU(references, 0, 4);  // handle, filled in by a running system
        }
    }

    // The map header is zeros except for the type list offset at 24 and the name list offset at
    // 26. Its first 16 bytes are later filled with a copy of the file header.
    QByteArray map(kMapHeaderSize, '\0');
    setU(map, 24, kMapHeaderSize, 2);
    // The name list comes after the type list and every reference list.
    setU(map, 26, static_cast<uint32_t>(kMapHeaderSize + typeList.size() + references.size()), 2);
    map.append(typeList);
    map.append(references);
    map.append(names);

    QByteArray header;
    // The data area starts at 256 and the map follows right after it; both lengths are the sizes
    // just built.
    putU(header, kDataStart, 4);
    putU(header, static_cast<uint32_t>(kDataStart + data.size()), 4);
    putU(header, static_cast<uint32_t>(data.size()), 4);
    putU(header, static_cast<uint32_t>(map.size()), 4);
    map.replace(0, kHeaderSize, header);

    QByteArray file = header;
    // Zero bytes pad the header out to where the data area starts.
    file.append(QByteArray(kDataStart - kHeaderSize, '\0'));
    file.append(data);
    file.append(map);
    return file;
}

QByteArray AppleDoubleWithFork(const QByteArray& resourceFork) {
    constexpr int kEntriesStart = 26;
    // One 12-byte entry follows the entry count, so the fork starts right after it, at 38.
    constexpr int kForkStart = kEntriesStart + 12;
    QByteArray out;
    putU(out, kAppleDoubleMagic, 4);
    putU(out, kAppleDoubleVersion, 4);
    // Sixteen zero bytes fill the space between the version and the entry count at 24, the offset
    // forkFromAppleDouble reads the count from.
    out.append(QByteArray(16, '\0'));
    putU(out, 1, 2);
    putU(out, kResourceForkEntry, 4);
    putU(out, kForkStart, 4);
    putU(out, static_cast<uint32_t>(resourceFork.size()), 4);
    out.append(resourceFork);
    return out;
}

}  // namespace vt
