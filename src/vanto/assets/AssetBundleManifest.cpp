/*
 * Turns a JSON list of bundles into entries with name, hash and dependencies, and answers
 * questions about them by name. Decode walks the text forwards once, handing each list element to
 * ReadEntry; values it has no use for go through ValidValue. The finished entries go to the
 * constructor, which builds a hash index of positions in entries_. Lookups by name use that index,
 * so entries_ must keep its order for as long as the index is in use. Dependencies are stored as
 * plain names and are looked up when GetAllDependencies follows them.
 */
#include "vanto/assets/AssetBundleManifest.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <unordered_set>

#include "vanto/crypto/Crypto.h"

namespace vanto {

namespace {

// Hexadecimal digit values, -1 for any other byte: tens of thousands of hashes are read per manifest.
constexpr std::array<int8_t, 256> kHexValues = [] {
    std::array<int8_t, 256> t{};
    t.fill(-1);
    for (int c = 0; c < 10; ++c) t['0' + c] = int8_t(c);
    for (int c = 0; c < 6; ++c) t['a' + c] = t['A' + c] = int8_t(10 + c);
    return t;
}();

}  // namespace

// ---- Hash128 ----

Hash128 Hash128::OfBundleFile(std::span<const uint8_t> plainBundleBytes) {
    // SHA-256 gives 32 bytes; the first 16 are kept.
    auto digest = crypto::Sha256(plainBundleBytes);
    Hash128 h;
    std::copy(digest.begin(), digest.begin() + 16, h.bytes.begin());
    return h;
}

// Takes exactly 32 digits in either case; ToString writes them back in lower case.
std::optional<Hash128> Hash128::Parse(std::string_view hex) {
    if (hex.size() != 32) return std::nullopt;
    Hash128 h;
    int bad = 0;
    for (size_t i = 0; i < 16; ++i) {
        // The cast to uint8_t matters: char may be signed, and a byte above 127 would otherwise
        // index before the table.
        const int hi = kHexValues[uint8_t(hex[2 * i])], lo = kHexValues[uint8_t(hex[2 * i + 1])];
        // Collects errors without a branch per digit: a -1 from the table has its sign bit set,
        // and OR keeps it. "a7" gives 10 and 7, so the byte 167; "4g" gives 4 and -1 and leaves
        // bad negative for good.
        bad |= hi | lo;
        h.bytes[i] = uint8_t(hi << 4 | lo);
    }
    if (bad < 0) return std::nullopt;
    return h;
}

std::string Hash128::ToString() const {
    static const char* digits = "0123456789abcdef";
    std::string out(32, '0');
    for (size_t i = 0; i < 16; ++i) {
        // High half first, as Parse expects: 167 becomes 10 and 7, written "a7".
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    return out;
}

// A hash whose bytes are all zero counts as not valid.
bool Hash128::isValid() const {
    for (uint8_t b : bytes)
        if (b) return true;
    return false;
}

// ---- AssetBundleManifest ----

AssetBundleManifest::AssetBundleManifest(std::string name, std::vector<Entry> entries)
    : Asset(std::move(name), AssetType::Manifest), entries_(std::move(entries)) {
    // The slots must be there before the first Insert, which takes its mask from their number. A
    // constructor cannot return a failure, so a name that turns out to be repeated is kept in
    // repeated_, and Decode refuses the manifest when that is not empty.
    index_.Reserve(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i)
        if (!index_.Insert(entries_, i) && repeated_.empty()) repeated_ = entries_[i].name;
}

void AssetBundleManifest::NameIndex::Reserve(size_t count) {
    // Doubling from 16 keeps the size a power of two, which the masks in Insert and Find rely on.
    // 100 entries need 200 slots and get 256.
    size_t size = 16;
    while (size < count * 2) size *= 2;  // at most half full
    slots_.assign(size, Slot{});
}

// Open addressing with linear probing: starts at the slot the hash points to and walks on,
// wrapping at the end, until it meets a free slot or the same name. In a table of 16 with slots 14
// and 15 taken, a hash ending in 14 lands in slot 0 if that is free. Free slots always remain
// because Reserve keeps the table at most half full, so the walk ends.
bool AssetBundleManifest::NameIndex::Insert(const std::vector<Entry>& entries, size_t i) {
    const std::string_view name = entries[i].name;
    const uint32_t hash = uint32_t(std::hash<std::string_view>{}(name));
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (slot.index == 0) {
            // The position is stored plus one, which leaves 0 to mark a free slot.
            slot = {hash, uint32_t(i + 1)};
            return true;
        }
        // The stored hash is compared first and spares most of the string comparisons. A repeated
        // name leaves the earlier entry in place.
        if (slot.hash == hash && entries[slot.index - 1].name == name) return false;
    }
}

std::optional<size_t> AssetBundleManifest::NameIndex::Find(const std::vector<Entry>& entries,
                                                           std::string_view name) const {
    // Without slots the mask would wrap round to all ones and the probe would read outside the
    // vector.
    if (slots_.empty()) return std::nullopt;
    // Hash and probing must match Insert exactly, or names that are present would be missed.
    const uint32_t hash = uint32_t(std::hash<std::string_view>{}(name));
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        // Insert would have used this free slot, so the name cannot lie further on.
        if (slot.index == 0) return std::nullopt;
        if (slot.hash == hash && entries[slot.index - 1].name == name) return slot.index - 1;
    }
}

namespace {

// Reads a value the manifest does not use all the way through, so that damage there is found too.
bool ValidValue(simdjson::ondemand::value value, int depth) {
    // Each level of nesting is one more recursion; the limit keeps deeply nested text from using
    // up the stack. The outermost value is depth 0, so 65 levels pass.
    if (depth > 64) return false;
    simdjson::ondemand::json_type type;
    if (value.type().get(type) != simdjson::SUCCESS) return false;
    switch (type) {
        case simdjson::ondemand::json_type::object: {
            simdjson::ondemand::object object;
            if (value.get_object().get(object) != simdjson::SUCCESS) return false;
            for (auto field : object) {
                std::string_view key;
                simdjson::ondemand::value inner;
                // Keys are unescaped as well, so that a bad escape in a key is noticed even though
                // the key is not used.
                if (field.unescaped_key().get(key) != simdjson::SUCCESS || field.value().get(inner) != simdjson::SUCCESS ||
                    !ValidValue(inner, depth + 1))
                    return false;
            }
            return true;
        }
        case simdjson::ondemand::json_type::array: {
            simdjson::ondemand::array array;
            if (value.get_array().get(array) != simdjson::SUCCESS) return false;
            for (auto element : array) {
                simdjson::ondemand::value inner;
                if (element.get(inner) != simdjson::SUCCESS || !ValidValue(inner, depth + 1)) return false;
            }
            return true;
        }
        // The type is told from the start of the value alone, so each scalar is still parsed in
        // full; that is what catches a misspelt word or a malformed number.
        case simdjson::ondemand::json_type::string: return value.get_string().error() == simdjson::SUCCESS;
        case simdjson::ondemand::json_type::number: return value.get_number().error() == simdjson::SUCCESS;
        case simdjson::ondemand::json_type::boolean: return value.get_bool().error() == simdjson::SUCCESS;
        case simdjson::ondemand::json_type::null: return value.is_null().value_unsafe();
    }
    return false;
}

}  // namespace

namespace {

using Entry = AssetBundleManifest::Entry;

// Most of a manifest's bytes are names and hashes without escapes: those are taken where they stand in
// the text, sparing the parser a second copy of them; the others are unescaped as usual.
simdjson::error_code GetText(simdjson::ondemand::value& value, std::string_view& out) {
    // The raw token reaches up to the next one and may carry white space at its end, which the
    // loop below cuts off before the closing quote is tested.
    std::string_view raw = value.raw_json_token();
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\n' || raw.back() == '\r' || raw.back() == '\t'))
        raw.remove_suffix(1);
    // A backslash anywhere means the text differs from its raw form, so such strings, and values
    // that are no strings, go to the parser below.
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"' && raw.find('\\') == std::string_view::npos) {
        out = raw.substr(1, raw.size() - 2);
        return simdjson::SUCCESS;
    }
    return value.get_string().get(out);
}

simdjson::error_code GetKey(simdjson::ondemand::field& field, std::string_view& out) {
    // The raw key starts just behind its opening quote. The scan stops at the closing quote or the
    // first backslash, whichever comes first; a quote means the key holds no escapes and can be
    // used as it stands.
    const char* start = field.key().raw();
    const char* end = start;
    while (*end != '"' && *end != '\\') ++end;
    if (*end == '"') {
        out = std::string_view(start, size_t(end - start));
        return simdjson::SUCCESS;
    }
    return field.unescaped_key().get(out);
}

enum class Dependencies { listed, notAList, badItem };

// Tells a value that is no list from a list with a bad item, because ReadEntry can go on reading
// after the first but not after the second.
Dependencies ReadDependencies(simdjson::ondemand::value value, Entry& e) {
    simdjson::ondemand::array list;
    if (value.get_array().get(list) != simdjson::SUCCESS) return Dependencies::notAList;
    for (auto d : list) {
        simdjson::ondemand::value item;
        std::string_view text;
        if (d.get(item) != simdjson::SUCCESS || GetText(item, text) != simdjson::SUCCESS) return Dependencies::badItem;
        // Copied into a string, since the view points into the input or the parser's buffer, and
        // neither belongs to the entry.
        e.dependencies.emplace_back(text);
    }
    return Dependencies::listed;
}

// One bundle's object; the first of each known key counts, every other value is read through.
Result<Entry> ReadEntry(simdjson::ondemand::value item) {
    simdjson::ondemand::object b;
    if (item.get_object().get(b) != simdjson::SUCCESS) return Fail("manifest entry without a name");
    Entry e;
    std::optional<Hash128> hash;
    // One flag per known key: once it is set, a second member of that name falls through to
    // ValidValue and changes nothing.
    bool named = false, hashed = false, listedDependencies = false, badDependencies = false;
    for (auto found : b) {
        simdjson::ondemand::field member;
        std::string_view key, text;
        if (std::move(found).get(member) != simdjson::SUCCESS || GetKey(member, key) != simdjson::SUCCESS)
            return Fail("manifest is not a JSON object");
        simdjson::ondemand::value value = member.value();
        if (key == "Name" && !named) {
            if (GetText(value, text) != simdjson::SUCCESS) return Fail("manifest entry without a name");
            e.name = std::string(text);
            named = true;
        } else if (key == "Hash" && !hashed) {
            // Set before the value is looked at, so a bad first hash is not replaced by a later
            // good one.
            hashed = true;
            // A bad hash is not refused at once: "Name" may still follow, and the message below
            // quotes it.
            if (GetText(value, text) == simdjson::SUCCESS) hash = Hash128::Parse(text);
        } else if (key == "Dependencies" && !listedDependencies) {
            listedDependencies = true;
            const Dependencies read = ReadDependencies(value, e);
            // A value that is not a list is refused once the entry is read; a list left half read
            // cannot be read past.
            if (read == Dependencies::badItem) return Fail("manifest entry " + e.name + " has bad dependencies");
            badDependencies = read == Dependencies::notAList;
        } else if (!ValidValue(value, 0)) {
            return Fail("manifest is not a JSON object");
        }
    }
    // The name is checked first because the messages after it quote it.
    if (!named) return Fail("manifest entry without a name");
    if (!hash) return Fail("manifest entry " + e.name + " has no valid hash");
    if (badDependencies) return Fail("manifest entry " + e.name + " has bad dependencies");
    e.hash = *hash;
    return e;
}

}  // namespace

Result<std::shared_ptr<AssetBundleManifest>> AssetBundleManifest::Decode(std::string name,
                                                                         std::span<const uint8_t> data, bool padded) {
    auto fail = [](const std::string& why) { return Fail(why); };
    // Read in one pass over the text (no tree of the whole document: a large manifest's tree would take
    // several times the text's size); a truncated or damaged file is refused, not half read.
    simdjson::padded_string copy;
    // input only views the text, so copy is declared out here, where it lives as long as the
    // parsing does.
    simdjson::padded_string_view input;
    // simdjson reads in wide steps past the end of the text. With padded set, the caller vouches
    // for readable bytes behind data; otherwise the text is copied into a buffer that has them.
    if (padded) {
        input = simdjson::padded_string_view(reinterpret_cast<const char*>(data.data()), data.size(),
                                             data.size() + simdjson::SIMDJSON_PADDING);
    } else {
        copy = simdjson::padded_string(reinterpret_cast<const char*>(data.data()), data.size());
        input = copy;
    }
    // Holds the buffers that doc and the values work on, so it must outlive them.
    simdjson::ondemand::parser parser;
    simdjson::ondemand::document doc;
    simdjson::ondemand::object root;
    if (parser.iterate(input).get(doc) != simdjson::SUCCESS || doc.get_object().get(root) != simdjson::SUCCESS)
        return fail("manifest is not a JSON object");
    std::vector<Entry> entries;
    bool listed = false;
    for (auto field : root) {
        std::string_view key;
        if (field.unescaped_key().get(key) != simdjson::SUCCESS) return fail("manifest is not a JSON object");
        // Once a list has been read, a second "AssetBundles" member is treated like any other
        // value.
        if (key != "AssetBundles" || listed) {
            // The first list counts; other values are read through all the same.
            simdjson::ondemand::value other;
            if (field.value().get(other) != simdjson::SUCCESS || !ValidValue(other, 0))
                return fail("manifest is not a JSON object");
            continue;
        }
        simdjson::ondemand::array bundles;
        if (field.value().get_array().get(bundles) != simdjson::SUCCESS)
            return fail("manifest has no \"AssetBundles\" array");
        listed = true;
        // Counted first: growing the list entry by entry would hold up to three times its size at a
        // reallocation, the largest part of the peak for a manifest of tens of thousands of bundles.
        size_t count = 0;
        // Counting sets the array back to its start, so the loop below still sees every element.
        // If it fails, the loop runs without the reserve and meets the damage itself.
        if (bundles.count_elements().get(count) == simdjson::SUCCESS) entries.reserve(count);
        for (auto item : bundles) {
            simdjson::ondemand::value value;
            if (item.get(value) != simdjson::SUCCESS) return fail("manifest entry without a name");
            Result<Entry> e = ReadEntry(value);
            if (!e) return Fail(e.reason());
            entries.push_back(std::move(*e));
        }
    }
    if (!listed) return fail("manifest has no \"AssetBundles\" array");
    // Nothing but white space may follow the object.
    if (doc.current_location().error() != simdjson::OUT_OF_BOUNDS) return fail("manifest is not a JSON object");
    auto manifest = std::make_shared<AssetBundleManifest>(std::move(name), std::move(entries));
    if (!manifest->repeated_.empty()) return fail("manifest lists " + manifest->repeated_ + " twice");
    return manifest;
}

// The pointer leads into entries_ and is good until ReleaseData clears it.
const AssetBundleManifest::Entry* AssetBundleManifest::Find(std::string_view name) const {
    const std::optional<size_t> i = index_.Find(entries_, name);
    return i ? &entries_[*i] : nullptr;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (auto& e : entries_) out.push_back(e.name);
    return out;
}

Hash128 AssetBundleManifest::GetAssetBundleHash(std::string_view bundleName) const {
    const Entry* e = Find(bundleName);
    // An unknown bundle gives a default Hash128, not an error.
    return e ? e->hash : Hash128{};
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundleName) const {
    const Entry* e = Find(bundleName);
    // An unknown bundle and one without dependencies both give an empty list; Contains tells them
    // apart.
    return e ? e->dependencies : std::vector<std::string>{};
}

// Follows dependencies of dependencies with an explicit stack instead of recursion, so a long
// chain does not use up the call stack. If A needs C and B, B needs C and C needs A, the result
// for A is B and C, each once, in the order the manifest lists them.
std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundleName) const {
    const Entry* start = Find(bundleName);
    if (!start) return {};
    // The start counts as seen, so a cycle leading back to it does not list it as its own
    // dependency.
    std::unordered_set<std::string> seen{start->name};
    std::vector<size_t> known;         // indices into entries_
    std::vector<std::string> unknown;  // names the manifest does not list
    std::vector<const Entry*> stack{start};
    while (!stack.empty()) {
        const Entry* e = stack.back();
        stack.pop_back();
        for (auto& dep : e->dependencies) {
            // Marked as seen when first met, before it is pushed; this is what ends cycles and
            // keeps out repeats.
            if (!seen.insert(dep).second) continue;
            if (const std::optional<size_t> i = index_.Find(entries_, dep)) {
                known.push_back(*i);
                stack.push_back(&entries_[*i]);
            } else {
                unknown.push_back(dep);
            }
        }
    }
    // Positions sort into manifest order, so the result for known bundles does not depend on the
    // order of the walk.
    std::sort(known.begin(), known.end());
    std::vector<std::string> out;
    out.reserve(known.size() + unknown.size());
    for (size_t i : known) out.push_back(entries_[i].name);
    // Names without an entry cannot be followed or placed by position, so they come last, in the
    // order they were met.
    out.insert(out.end(), unknown.begin(), unknown.end());
    return out;
}

bool AssetBundleManifest::Contains(std::string_view bundleName) const {
    return Find(bundleName) != nullptr;
}

void AssetBundleManifest::ReleaseData() {
    entries_.clear();
    // Cleared together with the entries, because its slots hold positions in entries_ that no
    // longer exist.
    index_.Clear();
}

}  // namespace vanto
