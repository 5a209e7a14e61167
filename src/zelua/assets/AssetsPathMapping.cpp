/*
 * Parses the map text and answers lookups both ways, from package path to bundle and from bundle
 * to its paths. Initialize keeps a copy of the text; rows and bundles point into it, and two hash
 * indexes hold only their numbers, reading names back through a callback. Rows of one bundle are
 * chained by number, and that chain is walked when a bundle's list is first requested. Further
 * calls to Initialize add to the map instead of replacing it.
 */
#include "zelua/assets/AssetsPathMapping.h"

#include <algorithm>

#include "vanto/base/Text.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/config/AssetBundleConfig.h"
#include "zelua/log/Logger.h"

using zelua::log::Logger;

namespace AssetBundles {

AssetsPathMapping::AssetsPathMapping() {
    assetName_ = AssetBundleUtility::PackagePathToAssetsPath(AssetBundleConfig::AssetsPathMapFileName);
    // Dereferencing is sound because only an empty argument gives null, and assetName_ starts with
    // the package root. It must be set first, as the bundle name is derived from it.
    assetbundleName_ = *AssetBundleUtility::AssetBundlePathToAssetBundleName(assetName_);
}

template <class NameOf>
std::optional<uint32_t> AssetsPathMapping::Index::Find(std::string_view name, size_t hash, const NameOf& nameOf) const {
    // Without this, size() - 1 would wrap around and the probe would read an empty vector.
    if (slots_.empty()) return std::nullopt;
    const size_t mask = slots_.size() - 1;
    const auto h = static_cast<uint32_t>(hash);
    // The loop has no other bound than a free slot. Reserve guarantees one by keeping the table at
    // most half full, and since entries are not removed, a free slot proves the name is absent.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.entry == 0) return std::nullopt;
        // The stored hash bits are a cheap filter; equal bits can still belong to different names,
        // so the name decides.
        if (slot.hash == h && nameOf(slot.entry - 1) == name) return slot.entry - 1;
    }
}

template <class NameOf>
void AssetsPathMapping::Index::Insert(size_t hash, uint32_t entry, size_t count, const NameOf& nameOf) {
    // Must come before the mask is taken, because it may replace the table with a larger one.
    // There is no duplicate check here: callers use Find first.
    Reserve(count, nameOf);
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask)
        if (slots_[i].entry == 0) {
            slots_[i] = Slot{static_cast<uint32_t>(hash), entry + 1};
            return;
        }
}

template <class NameOf>
void AssetsPathMapping::Index::Reserve(size_t count, const NameOf& nameOf) {
    // Kept at most half full.
    if (slots_.size() < 2 * (count + 1)) {
        // Sizes stay powers of two so that masking can replace a modulo. A count of 7 needs 16
        // slots and fits, while 8 needs 18 and moves to 32.
        size_t size = 16;
        while (size < 2 * (count + 1)) size *= 2;
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(size, Slot{});
        for (const Slot& s : old)
            if (s.entry != 0) {
                // The slot holds only 32 bits of the hash, so the full value is computed again
                // from the name. Entries already in the table must therefore still be readable
                // through nameOf.
                const size_t full = std::hash<std::string_view>{}(nameOf(s.entry - 1));
                for (size_t i = full & (size - 1);; i = (i + 1) & (size - 1))
                    if (slots_[i].entry == 0) {
                        slots_[i] = s;
                        break;
                    }
            }
    }
}

void AssetsPathMapping::Initialize(std::string_view content) {
    if (content.empty()) {
        Logger::LogError("ResourceNameMap empty!!");
        return;
    }
    // Each text sits in its own heap string, so its characters stay put when texts_ grows. Held
    // directly in the vector, a short string could move and leave the spans dangling.
    const std::string_view text = *texts_.emplace_back(std::make_unique<const std::string>(content));
    const auto pathOf = [this](uint32_t row) { return rows_[row].path.view(); };
    const auto bundleOf = [this](uint32_t b) { return bundles_[b].name.view(); };
    // An upper bound, since empty, malformed and repeated lines add no row. Reserving for it up
    // front means the path index does not rehash during the loop.
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    rows_.reserve(rows_.size() + lines);
    pathIndex_.Reserve(rows_.size() + lines, pathOf);
    const std::hash<std::string_view> hash;
    for (std::string_view rest = text; !rest.empty();) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty()) continue;
        const size_t comma = line.find(',');
        if (comma == std::string_view::npos) {
            Logger::LogError("splitArr length < 2 : " + std::string(line));
            continue;
        }
        const std::string_view bundle = line.substr(0, comma);
        std::string_view path = line.substr(comma + 1);
        // "b1,UI/a.png,7" gives bundle "b1" and path "UI/a.png". Without a third field find
        // returns npos and the path is kept whole.
        path = path.substr(0, path.find(','));  // fields after the second are not used
        const size_t pathHash = hash(path);
        if (const auto known = pathIndex_.Find(path, pathHash, pathOf)) {
            // The build never repeats a path; keep the first line so one path has one bundle.
            if (bundleOf(rows_[*known].bundle) != bundle)
                Logger::LogError("AssetsMap repeats a package path with another bundle: " + std::string(line));
            // Rows from earlier contents count too, so a later Initialize cannot move a path to
            // another bundle.
            continue;
        }
        const auto row = static_cast<uint32_t>(rows_.size());
        const size_t bundleHash = hash(bundle);
        std::optional<uint32_t> b = bundleIndex_.Find(bundle, bundleHash, bundleOf);
        if (b) {
            // Appends to the end of the bundle's chain, which keeps file order. If rows 0 and 2
            // belong to one bundle, row 0 gets 3 here, because links are stored plus one and 0
            // means the end.
            rows_[bundles_[*b].last].nextInBundle = row + 1;
            bundles_[*b].last = row;
        } else {
            b = static_cast<uint32_t>(bundles_.size());
            bundles_.push_back(Bundle{{bundle.data(), static_cast<uint32_t>(bundle.size())}, row, row});
            bundleIndex_.Insert(bundleHash, *b, bundles_.size(), bundleOf);
        }
        rows_.push_back(Row{{path.data(), static_cast<uint32_t>(path.size())}, *b, 0});
        // Done after the push, so the count includes the new row and pathOf can read it from now
        // on.
        pathIndex_.Insert(pathHash, row, rows_.size(), pathOf);
    }
    // Lists already handed out stay where they are, with what this content added.
    for (auto& [b, names] : assetsOf_) {
        // Refilled in place, so references returned by GetAllAssetNames stay valid, though
        // references to single strings inside the lists do not.
        names.clear();
        for (uint32_t r = bundles_[b].first + 1; r != 0; r = rows_[r - 1].nextInBundle)
            names.emplace_back(rows_[r - 1].path.view());
    }
}

bool AssetsPathMapping::MapAssetPath(std::string_view assetPath, std::optional<std::string>& assetbundleName,
                                     std::optional<std::string>& assetName) const {
    const auto row =
        pathIndex_.Find(assetPath, std::hash<std::string_view>{}(assetPath), [this](uint32_t r) { return rows_[r].path.view(); });
    if (!row) {
        // Both outputs are cleared on a miss, so a reused variable cannot carry an earlier answer.
        assetbundleName.reset();
        assetName.reset();
        return false;
    }
    assetbundleName = std::string(bundles_[rows_[*row].bundle].name.view());
    assetName = std::string(rows_[*row].path.view());
    return true;
}

const std::vector<std::string>& AssetsPathMapping::GetAllAssetNames(std::string_view assetbundleName) const {
    const auto b = bundleIndex_.Find(assetbundleName, std::hash<std::string_view>{}(assetbundleName),
                                     [this](uint32_t i) { return bundles_[i].name.view(); });
    // A miss is not remembered, so a bundle added by a later Initialize is found on the next call.
    if (!b) return emptyList;
    // The list is built once per bundle. Map nodes do not move on rehash, so references handed out
    // earlier survive new entries.
    auto [it, added] = assetsOf_.try_emplace(*b);
    if (added)
        for (uint32_t r = bundles_[*b].first + 1; r != 0; r = rows_[r - 1].nextInBundle)
            it->second.emplace_back(rows_[r - 1].path.view());
    return it->second;
}

std::vector<std::string> AssetsPathMapping::BundleNames() const {
    std::vector<std::string> out;
    out.reserve(bundles_.size());
    for (const Bundle& b : bundles_) out.emplace_back(b.name.view());
    return out;
}

std::optional<std::string> AssetsPathMapping::GetAssetBundleName(std::string_view assetName) const {
    const auto row =
        pathIndex_.Find(assetName, std::hash<std::string_view>{}(assetName), [this](uint32_t r) { return rows_[r].path.view(); });
    if (!row) return std::nullopt;
    return std::string(bundles_[rows_[*row].bundle].name.view());
}

namespace {

bool IsLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// "_[0-9a-f]{32}.assetbundle" ending at `end`; "." is any character but a line feed.
bool SuffixEndsAt(std::string_view s, size_t end) {
    constexpr std::string_view kTail = "assetbundle";
    constexpr size_t kLen = 1 + 32 + 1 + 11;
    // Keeps the unsigned subtraction below from wrapping on names shorter than the 45-character
    // suffix.
    if (end < kLen) return false;
    const size_t start = end - kLen;
    if (s[start] != '_') return false;
    for (size_t i = start + 1; i < start + 33; ++i)
        if (!IsLowerHex(s[i])) return false;
    if (s[start + 33] == '\n') return false;
    return s.substr(start + 34, kTail.size()) == kTail;
}

}  // namespace

std::string HashNameTableKey(std::string_view storedName) {
    // "$" also matches before a final line feed.
    bool match =
        SuffixEndsAt(storedName, storedName.size()) ||
        (!storedName.empty() && storedName.back() == '\n' && SuffixEndsAt(storedName, storedName.size() - 1));
    if (!match) return std::string(storedName);
    // "ui_" followed by 32 hex digits and ".assetbundle" loses 45 characters, the underscore
    // included, leaving "ui" before the configured suffix is added.
    return std::string(storedName.substr(0, storedName.size() - 45)) + AssetBundleConfig::AssetBundleSuffix;
}

}  // namespace AssetBundles
