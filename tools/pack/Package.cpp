/*
 * Reads the rules that say how a package is bundled and lists the files that go into it. LoadRules
 * parses the rules file strictly, stopping at the first problem, and sorts its entries into
 * bundle, atlas and sprite rules. ListPackage walks the assets folder with the bundle rules, which
 * can bring back hidden names, and gathers problems in its result instead of stopping. Pictures,
 * sounds and fonts are recognised by extension, and separate checks then test the first bytes of
 * the content.
 */
#include "pack/Package.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "pack/Files.h"
#include "vanto/assets/Font.h"
#include "vanto/assets/Texture.h"
#include "vanto/base/Text.h"

namespace zelua::pack {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPathMapFile = "AssetsMap.bytes";

// An empty `folder` is the root and holds everything. The test for '/' keeps "Lua2/a" from
// counting as under "Lua".
bool IsUnderOrAt(const std::string& path, const std::string& folder) {
    return folder.empty() || path == folder ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            path[folder.size()] == '/');
}

size_t Depth(const std::string& path) {
    return path.empty() ? 0 : static_cast<size_t>(std::count(path.begin(), path.end(), '/')) + 1;
}

// A hidden or backup name at depth `depth` (0: directly in the root) of `path` is packed only when a
// rule names it: a rule for that entry itself or for something below it that holds `path`.
bool NamedByRule(const std::string& path, size_t depth, const std::vector<Rule>& rules) {
    // Depth() counts from 1 where `depth` counts from 0. For "Lua/.cfg" at depth 1, a rule for
    // "Lua" has Depth 1 and does not bring it in, while a rule for "Lua/.cfg" has 2 and does.
    for (const auto& r : rules)
        if (IsUnderOrAt(path, r.path) && Depth(r.path) > depth) return true;
    return false;
}

// Whether a rule names something at or below the hidden folder `folder` (so it must be walked).
bool RuleInside(const std::string& folder, const std::vector<Rule>& rules) {
    for (const auto& r : rules)
        if (!r.path.empty() && IsUnderOrAt(r.path, folder)) return true;
    return false;
}

// Purely lexical, so both paths must already be canonical. Comparing components rather than text
// puts "/pkg2/a" outside "/pkg", its relative path being "../pkg2/a"; the folder itself gives "."
// and is not inside.
bool IsInside(const fs::path& path, const fs::path& folder) {
    const fs::path rel = path.lexically_relative(folder);
    return !rel.empty() && rel != "." && *rel.begin() != "..";
}

}  // namespace

namespace {

// Relies on `fail` not returning: the code after each call assumes the check held. Keys that are
// absent keep the defaults of SpriteRule.
SpriteRule ParseSprite(const nlohmann::json& v, std::string path, const std::function<void(const std::string&)>& fail) {
    SpriteRule r{std::move(path)};
    const std::string where = "\"sprite\" of \"" + r.path + "\"";
    if (!v.is_object()) fail(where + " must be an object");
    auto numbers = [&](const char* key, size_t n) {
        std::vector<float> out;
        const auto& a = v.at(key);
        if (!a.is_array() || a.size() != n) fail(where + ": \"" + key + "\" must be " + std::to_string(n) + " numbers");
        for (const auto& x : a) {
            if (!x.is_number()) fail(where + ": \"" + key + "\" must be " + std::to_string(n) + " numbers");
            out.push_back(x.get<float>());
        }
        return out;
    };
    for (const auto& [key, value] : v.items()) {
        if (key == "border") {
            auto b = numbers("border", 4);
            for (float f : b)
                if (f < 0) fail(where + ": \"border\" cannot be negative");
            r.border = {b[0], b[1], b[2], b[3]};
        } else if (key == "pivot") {
            auto p = numbers("pivot", 2);
            r.pivot = {p[0], p[1]};
        } else if (key == "pixelsPerUnit") {
            if (!value.is_number() || value.get<float>() <= 0) fail(where + ": \"pixelsPerUnit\" must be a positive number");
            r.pixelsPerUnit = value.get<float>();
        } else {
            fail(where + " has an unknown key \"" + key + "\"");
        }
    }
    return r;
}

AtlasRule ParseAtlas(const nlohmann::json& v, std::string path, const std::function<void(const std::string&)>& fail) {
    AtlasRule a{std::move(path)};
    if (v.is_boolean()) return a;
    if (!v.is_object()) fail("\"atlas\" of \"" + a.path + "\" must be true or an object");
    // Keys and types are checked before the reads below, whose value() then falls back to the
    // default just for an absent key.
    for (const auto& [key, value] : v.items()) {
        if (key != "maxSize" && key != "padding") fail("\"atlas\" of \"" + a.path + "\" has an unknown key \"" + key + "\"");
        if (!value.is_number_integer()) fail("\"atlas\" of \"" + a.path + "\": \"" + key + "\" must be an integer");
    }
    a.maxSize = v.value("maxSize", a.maxSize);
    a.padding = v.value("padding", a.padding);
    // A power of two shares no bit with the number below it: 1024 & 1023 is 0, but 1000 & 999 is
    // 992. The lower bound is tested first, so zero and negative sizes never reach the bit test.
    if (a.maxSize < 64 || a.maxSize > 8192 || (a.maxSize & (a.maxSize - 1)) != 0)
        fail("\"atlas\" of \"" + a.path + "\": \"maxSize\" must be a power of two from 64 to 8192");
    if (a.padding < 0 || a.padding > 16) fail("\"atlas\" of \"" + a.path + "\": \"padding\" must be 0 to 16");
    return a;
}

}  // namespace

Rules LoadRules(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) Fail("cannot read rules file \"" + file + "\"");
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        Fail("rules file \"" + file + "\": invalid JSON: " + e.what());
    }
    auto fail = [&](const std::string& what) { Fail("rules file \"" + file + "\": " + what); };
    if (!doc.is_object() || !doc.contains("bundles") || !doc["bundles"].is_array())
        fail("expected an object with an array \"bundles\"");
    Rules all;
    std::vector<Rule>& rules = all.bundles;
    for (const auto& item : doc["bundles"]) {
        // An atlas or sprite rule may come without "pack"; such an entry adds no bundle rule. With
        // "pack" present, one entry can fill up to three lists.
        const bool atlasOnly =
            item.is_object() && (item.contains("atlas") || item.contains("sprite")) && !item.contains("pack");
        if (!item.is_object() || !item.contains("path") || !item["path"].is_string() ||
            (!atlasOnly && (!item.contains("pack") || !item["pack"].is_string())))
            fail("each entry of \"bundles\" needs a text \"path\" and a text \"pack\" (or an \"atlas\" or a "
                 "\"sprite\")");
        // Without the final slashes "Lua/" and "Lua" count as duplicates, and IsUnderOrAt can look
        // for its own '/' after the folder. "/" becomes empty, which means the root.
        std::string path = item["path"].get<std::string>();
        while (!path.empty() && path.back() == '/') path.pop_back();
        for (const auto& [key, value] : item.items())
            if (key != "path" && key != "pack" && key != "atlas" && key != "sprite")
                fail("\"" + path + "\" has an unknown key \"" + key + "\"");
        if (item.contains("sprite")) {
            // Duplicates are looked for per list, so a path may have a sprite, an atlas and a
            // bundle rule, but not two of a kind.
            for (const auto& r : all.sprites)
                if (r.path == path) fail("\"" + path + "\" is listed twice");
            all.sprites.push_back(ParseSprite(item["sprite"], path, fail));
        }
        if (item.contains("atlas")) {
            for (const auto& a : all.atlases)
                if (a.path == path) fail("\"" + path + "\" is listed twice");
            all.atlases.push_back(ParseAtlas(item["atlas"], path, fail));
        }
        if (atlasOnly) continue;
        const std::string pack = item["pack"].get<std::string>();
        // Left unset until a branch assigns it; the last branch leaves by `fail`, which must not
        // return.
        PackKind kind;
        if (pack == "subtree")
            kind = PackKind::Subtree;
        else if (pack == "children")
            kind = PackKind::Children;
        else if (pack == "files")
            kind = PackKind::Files;
        else
            fail("\"pack\" of \"" + path + "\" must be \"subtree\", \"children\" or \"files\", not \"" +
                 pack + "\"");
        for (const auto& r : rules)
            if (r.path == path) fail("\"" + path + "\" is listed twice");
        rules.push_back({std::move(path), kind});
    }
    return all;
}

bool IsHiddenOrBackupName(std::string_view name) {
    if (name.empty()) return false;
    if (name.front() == '.' || name.back() == '~') return true;
    if (name.size() > 2 && name.front() == '#' && name.back() == '#') return true;
    return vanto::text::EndsWith(name, ".swp") || vanto::text::EndsWith(name, ".bak");
}

bool IsPicture(const fs::path& file) {
    const std::string ext = vanto::text::ToLowerAscii(file.extension().string());
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

namespace {

// The first `count` bytes of a file (fewer for a short one); nullopt when it cannot be read.
std::optional<Bytes> ReadHead(const fs::path& file, size_t count) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    Bytes head(count);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    // A short read sets the stream's fail state, but gcount() still tells how much arrived, so an
    // empty file gives an empty result and not nullopt.
    head.resize(static_cast<size_t>(in.gcount()));
    return head;
}

}  // namespace

std::optional<std::string> PictureProblem(const fs::path& file) {
    // Eight bytes hold a whole PNG signature, and a JPEG is known from fewer. The extension is not
    // compared, so PNG data named .jpg passes.
    std::optional<Bytes> head = ReadHead(file, 8);
    if (!head) return "cannot be read";
    if (vanto::DetectImageFormat(*head) == vanto::ImageFormat::Unknown) return "is neither PNG nor JPEG";
    return std::nullopt;
}

bool IsSound(const fs::path& file) {
    std::string ext = vanto::text::ToLowerAscii(file.extension().string());
    return ext == ".ogg" || ext == ".mp3";
}

bool IsFont(const fs::path& file) {
    std::string ext = vanto::text::ToLowerAscii(file.extension().string());
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

std::optional<std::string> FontProblem(const fs::path& file) {
    // Twelve bytes are the length of the header that opens a TrueType or OpenType font, so damage
    // further in is not noticed here.
    std::optional<Bytes> head = ReadHead(file, 12);
    if (!head) return "cannot be read";
    if (!vanto::Font::Decode(file.filename().string(), std::move(*head))) return "is not a TrueType or OpenType font";
    return std::nullopt;
}

std::optional<std::string> SoundProblem(const fs::path& file) {
    // By the first bytes only: an Ogg page, an ID3 tag, or an MPEG audio frame header.
    std::optional<Bytes> head = ReadHead(file, 4);
    if (!head) return "cannot be read";
    const Bytes& h = *head;
    // Names other than .ogg are judged as MPEG audio. A frame header starts with eleven set bits:
    // FF FB passes since FB & E0 is E0, while FF D8 does not since D8 & E0 is C0. The size tests
    // come first, so a short file is not read past its end.
    if (vanto::text::ToLowerAscii(file.extension().string()) == ".ogg") {
        if (h.size() < 4 || std::memcmp(h.data(), "OggS", 4) != 0) return "is not Ogg Vorbis";
    } else if (h.size() < 3 || (std::memcmp(h.data(), "ID3", 3) != 0 && !(h[0] == 0xFF && (h[1] & 0xE0) == 0xE0))) {
        return "is not MPEG audio";
    }
    return std::nullopt;
}

PackageListing ListPackage(const fs::path& root, const std::vector<Rule>& rules) {
    PackageListing listing;
    std::error_code ec;
    const fs::path realRoot = fs::canonical(root, ec);
    if (ec) {
        listing.refused.push_back("assets folder \"" + root.string() + "\": " + ec.message());
        return listing;
    }
    // A file link is packed under its own path when it stays in the package; one that leaves it is
    // refused, and links that lead nowhere packable are reported.
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::string rel = it->path().lexically_relative(root).generic_string();
        const std::string name = it->path().filename().string();
        // Kept apart from `ec`, which ends the walk: a failed query on one entry must not stop the
        // rest.
        std::error_code statusEc;
        if (IsHiddenOrBackupName(name) && !NamedByRule(rel, static_cast<size_t>(it.depth()), rules)) {
            // A hidden folder with a rule inside is neither reported nor cut off, so the walk goes
            // on into it. A link to a folder counts as a file here, since the iterator does not
            // descend into links.
            const bool folder = it->is_directory(statusEc) && !it->is_symlink(statusEc);
            if (folder && !RuleInside(rel, rules)) {
                it.disable_recursion_pending();
                listing.leftOut.push_back(rel + "/");
            } else if (!folder) {
                listing.leftOut.push_back(rel);
            }
            continue;
        }
        if (it->is_symlink(statusEc)) {
            std::error_code linkEc;
            const fs::path target = fs::canonical(it->path(), linkEc);
            std::string dropped;
            if (linkEc == std::errc::too_many_symbolic_link_levels)
                dropped = "it is part of a link loop";
            else if (linkEc)
                dropped = "its target does not exist";
            else if (fs::is_directory(target, linkEc))
                dropped = "it links to a folder, and links to folders are not followed";
            else if (!fs::is_regular_file(target, linkEc))
                dropped = "it links to something that is not a file";
            if (!dropped.empty()) {
                listing.warnings.push_back("link \"" + rel + "\" is not packed: " + dropped);
                continue;
            }
            if (!IsInside(target, realRoot)) {
                listing.refused.push_back("file link \"" + rel + "\" points outside the package, to \"" +
                                          target.string() + "\"");
                continue;
            }
        } else if (!it->is_regular_file(statusEc)) {
            continue;
        }
        if (rel == kPathMapFile) {
            listing.refused.push_back("\"" + rel +
                                      "\" is generated by the packer; remove it from the package");
            continue;
        }
        if (rel.find(',') != std::string::npos || rel.find('\n') != std::string::npos) {
            listing.refused.push_back("package path \"" + rel + "\" contains a comma or a line break");
            continue;
        }
        // For a link the path stored is the link's own, not its target.
        listing.files.push_back({std::move(rel), it->path()});
    }
    // An error ends the loop early, so the list may be partial; the entry in `refused` tells the
    // caller.
    if (ec) listing.refused.push_back("assets folder \"" + root.string() + "\": " + ec.message());
    // Directory order is unspecified, so sorting gives the same list for the same package.
    std::sort(listing.files.begin(), listing.files.end(),
              [](const PackageFile& a, const PackageFile& b) { return a.path < b.path; });
    std::sort(listing.leftOut.begin(), listing.leftOut.end());
    return listing;
}

}  // namespace zelua::pack
