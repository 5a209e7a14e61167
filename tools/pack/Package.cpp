#include "pack/Package.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "pack/Files.h"
#include "vanto/assets/Texture.h"
#include "vanto/base/Text.h"

namespace zelua::pack {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPathMapFile = "AssetsMap.bytes";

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

bool IsInside(const fs::path& path, const fs::path& folder) {
    const fs::path rel = path.lexically_relative(folder);
    return !rel.empty() && rel != "." && *rel.begin() != "..";
}

}  // namespace

std::vector<Rule> LoadRules(const std::string& file) {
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
    std::vector<Rule> rules;
    for (const auto& item : doc["bundles"]) {
        if (!item.is_object() || !item.contains("path") || !item["path"].is_string() ||
            !item.contains("pack") || !item["pack"].is_string())
            fail("each entry of \"bundles\" needs a text \"path\" and a text \"pack\"");
        std::string path = item["path"].get<std::string>();
        while (!path.empty() && path.back() == '/') path.pop_back();
        const std::string pack = item["pack"].get<std::string>();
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
    return rules;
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
    head.resize(static_cast<size_t>(in.gcount()));
    return head;
}

}  // namespace

std::optional<std::string> PictureProblem(const fs::path& file) {
    std::optional<Bytes> head = ReadHead(file, 8);
    if (!head) return "cannot be read";
    if (vanto::DetectImageFormat(*head) == vanto::ImageFormat::Unknown) return "is neither PNG nor JPEG";
    return std::nullopt;
}

bool IsSound(const fs::path& file) {
    std::string ext = vanto::text::ToLowerAscii(file.extension().string());
    return ext == ".ogg" || ext == ".mp3";
}

std::optional<std::string> SoundProblem(const fs::path& file) {
    // By the first bytes only: an Ogg page, an ID3 tag, or an MPEG audio frame header.
    std::optional<Bytes> head = ReadHead(file, 4);
    if (!head) return "cannot be read";
    const Bytes& h = *head;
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
        std::error_code statusEc;
        if (IsHiddenOrBackupName(name) && !NamedByRule(rel, static_cast<size_t>(it.depth()), rules)) {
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
        listing.files.push_back({std::move(rel), it->path()});
    }
    if (ec) listing.refused.push_back("assets folder \"" + root.string() + "\": " + ec.message());
    std::sort(listing.files.begin(), listing.files.end(),
              [](const PackageFile& a, const PackageFile& b) { return a.path < b.path; });
    std::sort(listing.leftOut.begin(), listing.leftOut.end());
    return listing;
}

}  // namespace zelua::pack
