/*
 * Opens a bundle by checking its header and table, then reads and decodes single assets on
 * request. Both load functions wrap their input in a Source and pass it to Open, which builds the
 * bundle once all checks have passed. LoadAsset finds the entry by binary search, returns the live
 * object of an earlier load if there is one, and otherwise goes through Materialize, Decode and
 * Logged. The maps of loaded assets hold weak references, so the bundle does not keep assets
 * alive. Unload drops the source while the table stays, so names can still be listed but nothing
 * more loaded.
 */
#include "vanto/assets/AssetBundle.h"

#include "vanto/assets/Font.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/assets/Sprite.h"
#include "vanto/assets/SpriteDesc.h"
#include "vanto/assets/Texture2D.h"
#include "vanto/core/Log.h"

namespace vanto {

namespace {

// Path length, type, offset and size: 19 bytes, before any byte of the path itself.
constexpr size_t kMinEntrySize = 2 + 1 + 8 + 8;

// Put together byte by byte, so neither the host's byte order nor the alignment of p matters: 01
// 02 00 00 gives 1 + 2 * 256 = 513.
uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t ReadU64(const uint8_t* p) {
    return uint64_t(ReadU32(p)) | uint64_t(ReadU32(p + 4)) << 32;
}

}  // namespace

struct AssetBundle::Source {
    virtual ~Source() = default;
    virtual uint64_t size() const = 0;
    // Every read goes through here, so bytesRead() reports what was really fetched.
    bool Read(uint64_t offset, uint8_t* out, size_t n) {
        // A failed read adds nothing to the count, even if some of its bytes had arrived.
        if (!DoRead(offset, out, n)) return false;
        bytesRead += n;
        return true;
    }
    uint64_t bytesRead = 0;

    // Bytes in place, followed by at least AssetBundleManifest::kDecodePadding readable ones; empty when
    // the source holds none in memory.
    virtual std::span<const uint8_t> Padded(uint64_t, size_t) const { return {}; }

  protected:
    virtual bool DoRead(uint64_t offset, uint8_t* out, size_t n) = 0;
};

namespace {

// Owns the descriptor from construction on and closes it when destroyed.
class FileSource : public AssetBundle::Source {
  public:
    FileSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
    ~FileSource() override { ::close(fd_); }
    uint64_t size() const override { return size_; }

  protected:
    bool DoRead(uint64_t offset, uint8_t* out, size_t n) override {
        // pread may deliver fewer bytes than asked for, so the loop moves on by what came until n
        // is used up.
        while (n > 0) {
            ssize_t got = ::pread(fd_, out, n, off_t(offset));
            if (got < 0 && errno == EINTR) continue;
            // Zero means the end of the file, for instance when it shrank after its size was
            // taken; without this case the loop would not end.
            if (got <= 0) return false;
            out += got;
            offset += uint64_t(got);
            n -= size_t(got);
        }
        return true;
    }

  private:
    int fd_;
    uint64_t size_;
};

class MemorySource : public AssetBundle::Source {
  public:
    // Zero bytes past the end let the manifest reader work on the buffer itself instead of a copy; a
    // buffer given with room to spare takes them without moving.
    explicit MemorySource(std::vector<uint8_t> bytes) : size_(bytes.size()), bytes_(std::move(bytes)) {
        bytes_.resize(size_ + AssetBundleManifest::kDecodePadding);
    }
    // The length without the padding, so that Open's exact size check sees just the bytes that
    // were given.
    uint64_t size() const override { return size_; }
    std::span<const uint8_t> Padded(uint64_t offset, size_t n) const override {
        // Written as a subtraction because offset + n could overflow. With size_ 100, offset 90
        // and n 20, 20 > 10 refuses the range.
        if (offset > size_ || n > size_ - offset) return {};
        return {bytes_.data() + offset, n};
    }

  protected:
    bool DoRead(uint64_t offset, uint8_t* out, size_t n) override {
        if (offset > size_ || n > size_ - offset) return false;
        if (n) std::memcpy(out, bytes_.data() + offset, n);
        return true;
    }

  private:
    // Must stay declared before bytes_: members are initialised in declaration order, and the size
    // has to be taken before the vector is moved from.
    size_t size_;
    std::vector<uint8_t> bytes_;
};

// Logs the reason with the label and returns the reason alone, so a refused open shows in the log
// even when the caller drops the result.
Failure Refuse(const std::string& label, const std::string& why) {
    Debug::LogError("AssetBundle: cannot open " + label + ": " + why);
    return Fail(why);
}

// Turns a decoder's typed result into the common Asset one; a failure keeps its reason.
template <class T>
Result<std::shared_ptr<Asset>> AsAsset(Result<std::shared_ptr<T>> decoded) {
    if (!decoded) return Fail(decoded.reason());
    return std::shared_ptr<Asset>(std::move(*decoded));
}

}  // namespace

uint32_t BundleTableCrc(std::span<const uint8_t> table) {
    const uint8_t* data = table.data();
    size_t size = table.size();
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes the length as a uInt, which may be narrower than size_t, so the table is fed in
    // pieces of at most 1 GiB with the running value carried from one to the next.
    while (size > 0) {
        uInt chunk = size > (1u << 30) ? (1u << 30) : uInt(size);
        crc = crc32(crc, data, chunk);
        data += chunk;
        size -= chunk;
    }
    return uint32_t(crc);
}

bool HasPlainBundleSignature(std::span<const uint8_t> bytes) {
    // The length is tested first, so memcmp does not read past a short input.
    return bytes.size() >= kPlainBundleSignatureLength &&
           std::memcmp(bytes.data(), kPlainBundleSignature, kPlainBundleSignatureLength) == 0;
}

AssetBundle::AssetBundle(std::string name) : Object(std::move(name)) {}
AssetBundle::~AssetBundle() = default;

Result<std::shared_ptr<AssetBundle>> AssetBundle::LoadFromFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Refuse(path, std::string("cannot read the file: ") + std::strerror(errno));
    struct stat st {};
    // For a directory, pipe or device st_size would not tell how many bytes can be read. No
    // FileSource owns the descriptor yet, so this path closes it by hand.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Refuse(path, "not a regular file");
    }
    // From here the source owns the descriptor; any refusal inside Open closes it along with the
    // source.
    return Open(path, std::make_unique<FileSource>(fd, uint64_t(st.st_size)));
}

Result<std::shared_ptr<AssetBundle>> AssetBundle::LoadFromMemory(std::vector<uint8_t> bytes) {
    return Open("<memory>", std::make_unique<MemorySource>(std::move(bytes)));
}

Result<std::shared_ptr<AssetBundle>> AssetBundle::Open(std::string label, std::unique_ptr<Source> source) {
    const uint64_t size = source->size();
    uint8_t head[kBundleHeaderSize];
    // A short input is still read as far as it goes, so the signature can be judged first: 10
    // bytes that start with the signature are a truncated header, 10 other bytes are no bundle at
    // all.
    size_t headLen = size < kBundleHeaderSize ? size_t(size) : kBundleHeaderSize;
    if (!source->Read(0, head, headLen)) return Refuse(label, "read error");
    if (!HasPlainBundleSignature({head, headLen}))
        return Refuse(label, "not an asset bundle (no bundle signature)");
    if (headLen < kBundleHeaderSize) return Refuse(label, "truncated header");
    if (head[7] != kBundleFormatVersion)
        return Refuse(label, "unsupported bundle format version " + std::to_string(head[7]));
    const uint32_t count = ReadU32(head + 8);
    const uint32_t tableSize = ReadU32(head + 12);
    const uint32_t tableCrc = ReadU32(head + 16);
    const uint64_t dataSize = ReadU64(head + 20);
    // Done before reserve(count), so a damaged count cannot ask for memory the table could not
    // fill: 10 entries need at least 190 bytes. The product is taken in 64 bits and cannot wrap.
    if (uint64_t(count) * kMinEntrySize > tableSize)
        return Refuse(label, "asset table size does not fit its count");
    // Once this has passed, size - dataStart below cannot go under zero.
    if (kBundleHeaderSize + uint64_t(tableSize) > size) return Refuse(label, "truncated asset table");
    const uint64_t dataStart = kBundleHeaderSize + uint64_t(tableSize);
    // The data must end exactly where the source ends. With 1000 bytes and a table of 72, the data
    // starts at 100 and must be 900 long; a header saying 950 gives "900 of 950 bytes".
    if (dataSize != size - dataStart) {
        return Refuse(label,
                      dataSize > size - dataStart ? "truncated data: " + std::to_string(size - dataStart) +
                                                        " of " + std::to_string(dataSize) + " bytes"
                                                  : "unexpected bytes after the data");
    }
    auto tableBytes = std::make_unique_for_overwrite<uint8_t[]>(tableSize ? tableSize : 1);
    const std::span<const uint8_t> table(tableBytes.get(), tableSize);
    if (tableSize && !source->Read(kBundleHeaderSize, tableBytes.get(), tableSize))
        return Refuse(label, "read error");
    // Compared before any field of the table is interpreted.
    if (BundleTableCrc(table) != tableCrc)
        return Refuse(label, "asset table checksum mismatch");

    std::vector<TableEntry> entries;
    entries.reserve(count);
    size_t pos = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // pos stays at or below the table size, since each step forward was checked before, so the
        // subtraction cannot wrap.
        if (table.size() - pos < kMinEntrySize)
            return Refuse(label, "asset table entry out of bounds");
        size_t len = size_t(table[pos]) | size_t(table[pos + 1]) << 8;
        pos += 2;
        // 17 is the type byte plus the two 8-byte numbers after the path. An empty path is refused
        // here as well.
        if (len == 0 || table.size() - pos < len + 17)
            return Refuse(label, "asset table entry out of bounds");
        TableEntry e;
        e.path = std::string_view(reinterpret_cast<const char*>(table.data() + pos), len);
        pos += len;
        uint8_t type = table[pos++];
        if (!IsKnownAssetType(type))
            return Refuse(label, "unknown asset type " + std::to_string(type) + " of " + std::string(e.path));
        e.type = AssetType(type);
        e.offset = ReadU64(table.data() + pos);
        e.size = ReadU64(table.data() + pos + 8);
        pos += 16;
        // Again without a sum that could overflow: with 100 bytes of data, offset 60 and size 50
        // fail because 50 > 40. Materialize relies on this when it adds dataStart_ to the offset.
        if (e.offset > dataSize || e.size > dataSize - e.offset)
            return Refuse(label, "asset " + std::string(e.path) + " lies outside the data");
        // Strictly ascending order is what FindEntry's binary search needs, and it rules out equal
        // paths too. string_view compares bytes as unsigned, so non-ASCII bytes sort after ASCII
        // ones.
        if (!entries.empty() && !(entries.back().path < e.path))
            return Refuse(label, "asset table not in order or with a repeated path: " + std::string(e.path));
        entries.push_back(e);
    }
    if (pos != table.size()) return Refuse(label, "asset table has unused bytes");

    // The constructor is private, so make_shared cannot call it. The label is moved away here and
    // can serve no further refusal.
    std::shared_ptr<AssetBundle> bundle(new AssetBundle(std::move(label)));
    bundle->source_ = std::move(source);
    // Moving the pointer leaves the array where it is, so the paths in entries, which are views
    // into it, stay valid.
    bundle->tableBytes_ = std::move(tableBytes);
    bundle->table_ = std::move(entries);
    bundle->dataStart_ = dataStart;
    bundle->sourceSize_ = size;
    return bundle;
}

std::shared_ptr<BundleLoadRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
    // The load runs to its end before the request is made; a failed one carries a null bundle, and
    // its reason is in the log.
    return std::make_shared<BundleLoadRequest>(LoadFromFile(path).value_or(nullptr));
}

std::shared_ptr<BundleLoadRequest> AssetBundle::LoadFromMemoryAsync(std::vector<uint8_t> bytes) {
    return std::make_shared<BundleLoadRequest>(LoadFromMemory(std::move(bytes)).value_or(nullptr));
}

const AssetBundle::TableEntry* AssetBundle::FindEntry(std::string_view name) const {
    auto it = std::lower_bound(table_.begin(), table_.end(), name,
                               [](const TableEntry& e, std::string_view n) { return e.path < n; });
    if (it == table_.end() || it->path != name) return nullptr;
    return &*it;
}

// A name missing from the table gives null without a log line, unlike a failed read or decode.
std::shared_ptr<Asset> AssetBundle::LoadAsset(std::string_view name) {
    if (unloaded_) {
        Debug::LogError("AssetBundle: " + this->name() + " is unloaded; cannot load " + std::string(name));
        return nullptr;
    }
    const TableEntry* entry = FindEntry(name);
    if (!entry) return nullptr;
    if (auto it = loaded_.find(name); it != loaded_.end()) {
        // An object that is still held but already destroyed counts as gone, and the asset is
        // decoded anew.
        if (auto alive = it->second.lock(); alive && !alive->IsDestroyed()) return alive;
    }
    auto asset = Materialize(*entry);
    // A failure is not remembered, so the next call tries again.
    if (asset) loaded_[std::string(entry->path)] = asset;
    return asset;
}

std::shared_ptr<Asset> AssetBundle::LoadAsset(std::string_view name, AssetType type) {
    // For an unloaded bundle the type check is skipped, so that the call below logs the error.
    if (!unloaded_) {
        const TableEntry* entry = FindEntry(name);
        if (!entry) return nullptr;
        // A picture asked for as a sprite is one: the whole image, pivot in the centre.
        if (entry->type == AssetType::Texture && type == AssetType::Sprite) return SpriteOfTexture(*entry);
        if (entry->type != type) return nullptr;
    }
    return LoadAsset(name);
}

// The sprite has a map of its own because one path may then stand for two live objects, the
// texture and the sprite made from it.
std::shared_ptr<Asset> AssetBundle::SpriteOfTexture(const TableEntry& entry) {
    if (auto it = spritesOfTextures_.find(entry.path); it != spritesOfTextures_.end())
        if (auto alive = it->second.lock(); alive && !alive->IsDestroyed()) return alive;
    // Going through LoadAsset makes the sprite share the texture with those who loaded it
    // directly.
    auto texture = std::dynamic_pointer_cast<Texture2D>(LoadAsset(entry.path));
    if (!texture) return nullptr;
    std::shared_ptr<Asset> sprite = Sprite::Create(std::move(texture));
    spritesOfTextures_[std::string(entry.path)] = sprite;
    return sprite;
}

std::shared_ptr<Asset> AssetBundle::Materialize(const TableEntry& entry) {
    // The manifest reader wants spare bytes after the text; given here, it need not copy the text.
    const bool padManifest = entry.type == AssetType::Manifest;
    if (padManifest && entry.size) {
        const std::span<const uint8_t> inPlace = source_->Padded(dataStart_ + entry.offset, entry.size);
        // An empty span means the source has no such bytes in memory, as with a file; the manifest
        // is then read into a padded buffer below.
        if (!inPlace.empty()) {
            // Padded goes round Read, so the bytes are counted here by hand.
            source_->bytesRead += entry.size;
            return Logged(entry, AsAsset(AssetBundleManifest::Decode(std::string(entry.path), inPlace, true)));
        }
    }
    // The vector fills itself with zeros, so the padding behind a manifest is zero after the read
    // too.
    std::vector<uint8_t> bytes(entry.size + (padManifest ? AssetBundleManifest::kDecodePadding : 0));
    if (entry.size && !source_->Read(dataStart_ + entry.offset, bytes.data(), entry.size)) {
        Debug::LogError("AssetBundle: " + name() + ": read error on " + std::string(entry.path));
        return nullptr;
    }
    return Logged(entry, Decode(entry, bytes));
}

std::shared_ptr<Asset> AssetBundle::Logged(const TableEntry& entry, Result<std::shared_ptr<Asset>> asset) {
    if (!asset) {
        Debug::LogError("AssetBundle: " + name() + ": cannot load " + std::string(entry.path) + " (" +
                        AssetTypeName(entry.type) + "): " + asset.reason());
        return nullptr;
    }
    return std::move(*asset);
}

// Takes the buffer by reference to non-const because text and font assets move it out; the caller
// must not use its contents afterwards.
Result<std::shared_ptr<Asset>> AssetBundle::Decode(const TableEntry& entry, std::vector<uint8_t>& bytes) {
    std::string path(entry.path);
    switch (entry.type) {
        case AssetType::Text:
            return std::shared_ptr<Asset>(std::make_shared<TextAsset>(std::move(path), std::move(bytes)));
        case AssetType::Template:
            return AsAsset(GameObjectTemplate::Parse(
                std::move(path), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
        case AssetType::Texture:
            return AsAsset(Texture2D::Decode(std::move(path), bytes));
        case AssetType::Sprite:
            // Pages come through LoadAsset, so sprites on the same page share one texture while it
            // lives, and a page that is no texture gives null.
            return AsAsset(DecodeSpriteAsset(std::move(path), bytes, [this](const std::string& page) {
                return std::dynamic_pointer_cast<Texture2D>(LoadAsset(page, AssetType::Texture));
            }));
        case AssetType::Manifest:
            // The buffer is longer than the asset by the padding, so the span is cut to the
            // asset's own size.
            return AsAsset(AssetBundleManifest::Decode(std::move(path), std::span(bytes.data(), entry.size), true));
        case AssetType::Font:
            return AsAsset(Font::Decode(std::move(path), std::move(bytes)));
        default:
            // Types without a case above are left to a decoder looked up by type, if there is one.
            if (auto decode = FindAssetDecoder(entry.type)) return decode(std::move(path), bytes);
            return Fail("this program cannot decode that type");
    }
}

std::shared_ptr<AssetLoadRequest> AssetBundle::LoadAssetAsync(std::string_view name) {
    return std::make_shared<AssetLoadRequest>(LoadAsset(name));
}

std::shared_ptr<AssetLoadRequest> AssetBundle::LoadAssetAsync(std::string_view name, AssetType type) {
    return std::make_shared<AssetLoadRequest>(LoadAsset(name, type));
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    out.reserve(table_.size());
    for (auto& e : table_) out.emplace_back(e.path);
    return out;
}

bool AssetBundle::Contains(std::string_view name) const {
    return FindEntry(name) != nullptr;
}

uint64_t AssetBundle::bytesRead() const {
    // Once Unload has dropped the source, the count saved there answers instead.
    return source_ ? source_->bytesRead : bytesRead_;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (unloaded_) return;
    // Set before anything is destroyed, so a load attempted meanwhile is refused.
    unloaded_ = true;
    if (unloadAllLoadedObjects) {
        // Sprites made from textures go before the textures, which are in loaded_.
        for (auto& [path, weak] : spritesOfTextures_)
            if (auto alive = weak.lock()) Object::DestroyImmediate(alive.get());
        for (auto& [path, weak] : loaded_)
            if (auto alive = weak.lock()) Object::DestroyImmediate(alive.get());
    }
    loaded_.clear();
    spritesOfTextures_.clear();
    // The count must be saved before the source that holds it is released.
    bytesRead_ = source_->bytesRead;
    source_.reset();
}

void AssetBundle::DestroyNow() {
    if (destroyed_) return;
    // Destroying the bundle closes it but leaves its assets to whoever holds them.
    Unload(false);
    destroyed_ = true;
    pendingDestroy_ = false;
}

}  // namespace vanto
