/*
 * Packs a folder of game assets into bundles, copies a finished build into packaged resources or
 * an update server tree, makes signing keys, and runs these jobs from the command line. Build
 * writes the bundles, a manifest bundle and a size list into one folder; Stage and Publish take
 * that folder as input and copy the bundles its manifest names. Failed checks throw PackError,
 * which Main turns into a message and an exit code. Build and part of Publish depend on
 * process-wide client settings, so both work inside a ConfigScope. Large files go through a
 * PendingFile, so an aborted run removes its temporary copies.
 */
#include "pack/Pack.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/assets/Texture.h"
#include "vanto/base/Text.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/crypto/AESTool.h"
#include "zelua/launch/BuildSettings.h"
#include "zelua/launch/BuildUtils.h"
#include "zelua/launch/ChannelType.h"
#include "zelua/launch/GameConfig.h"

namespace zelua::pack {

namespace fs = std::filesystem;
using NSGameConfig::GameConfig;
using zelua::launch::BuildSettings;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Logical name reserved for the path map's own bundle. Build refuses a source asset whose bundle
// would get this name, since the two would then claim the same bundle.
constexpr const char* kPathMapBundle = "assetsmap_bytes.assetbundle";
constexpr const char* kPathMapFile = "AssetsMap.bytes";

// Because this is marked noreturn, callers can dereference an optional or use a checked value
// directly after a guarding Fail, with no else branch.
[[noreturn]] void Fail(const std::string& message) {
    throw PackError(message);
}

Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot read \"" + path.string() + "\"");
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Writes to a sibling file with ".tmp" added and renames it over the target, so a reader finds the
// old content or the new, not a half-written file. The temporary file sits in the same folder,
// which keeps the rename within one file system. A failure to create the parent folder is not
// reported here but shows up as a failure to open the file.
void WriteBytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    const fs::path tmp = path.string() + ".tmp";
    {
        // The inner block closes the stream, and so flushes it, before the rename below makes the
        // file visible under its final name.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) Fail("cannot write \"" + path.string() + "\"");
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) Fail("cannot write \"" + path.string() + "\"");
    }
    fs::rename(tmp, path, ec);
    if (ec) Fail("cannot write \"" + path.string() + "\": " + ec.message());
}

void WriteText(const fs::path& path, std::string_view text) {
    WriteBytes(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Comparing with the trimmed text refuses names with blanks around them even if the parser would
// accept them. Stage writes the name to a file exactly as given, so stray blanks would otherwise
// end up there.
GameChannel::ChannelType ChannelOrFail(const std::string& name) {
    auto channel = GameChannel::ParseChannelType(name);
    if (!channel || name != vanto::text::Trim(name)) Fail("unknown channel \"" + name + "\"");
    return *channel;
}

// The client's naming switches and caches are process-wide: build under the channel's server type and
// the build's settings, then put everything back.
class ConfigScope {
  public:
    // Saves the old values in the initializer list, then sets the new ones in the body. The two
    // maps are moved out rather than copied, and a moved-from map has no guaranteed content, so
    // both are cleared before use. Names cached for another channel must not leak into this build.
    ConfigScope(NSGameConfig::ServerType type, const BuildSettings& settings)
        : type_(GameConfig::m_eServerType),
          settings_(BuildSettings::Current()),
          md5_(std::move(GameConfig::AssetNameMD5Hash)),
          abHash_(std::move(GameConfig::ABHashMap)),
          append_(GameConfig::_bUseAppendHashToAssetBundleName),
          crypt_(GameConfig::_bCrypt) {
        GameConfig::m_eServerType = type;
        GameConfig::AssetNameMD5Hash.clear();
        GameConfig::ABHashMap.clear();
        GameConfig::_bUseAppendHashToAssetBundleName = false;
        GameConfig::_bCrypt = true;
        BuildSettings::SetCurrent(settings);
    }
    // Runs on normal exit and when Fail throws, so a refused build leaves the process settings as
    // they were. Scopes must end in reverse order of creation, as each restores what it found.
    ~ConfigScope() {
        GameConfig::m_eServerType = type_;
        GameConfig::AssetNameMD5Hash = std::move(md5_);
        GameConfig::ABHashMap = std::move(abHash_);
        GameConfig::_bUseAppendHashToAssetBundleName = append_;
        GameConfig::_bCrypt = crypt_;
        BuildSettings::SetCurrent(settings_);
    }

  private:
    NSGameConfig::ServerType type_;
    BuildSettings settings_;
    std::unordered_map<std::string, std::string> md5_, abHash_;
    bool append_, crypt_;
};

// How a rule's folder is divided: Subtree makes one bundle of everything below it, Children one
// bundle per direct child, Files one bundle per file. BundleSource holds the exact mapping.
enum class PackKind { Subtree, Children, Files };

struct Rule {
    std::string path;  // package path of a folder ("" is the root)
    PackKind kind;
};

// Reads the bundling rules, strictly: a wrong shape, an unknown "pack" word or a repeated folder
// ends the run. The order of entries does not matter, because BundleSource picks the longest
// matching folder and no folder can occur twice.
std::vector<Rule> LoadRules(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) Fail("cannot read rules file \"" + file + "\"");
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        Fail("rules file \"" + file + "\": invalid JSON: " + e.what());
    }
    // Adds the file name to each message and always throws, through Fail. The checks below rely on
    // that and carry on as if the tested condition held.
    auto fail = [&](const std::string& what) { Fail("rules file \"" + file + "\": " + what); };
    if (!doc.is_object() || !doc.contains("bundles") || !doc["bundles"].is_array())
        fail("expected an object with an array \"bundles\"");
    std::vector<Rule> rules;
    for (const auto& item : doc["bundles"]) {
        if (!item.is_object() || !item.contains("path") || !item["path"].is_string() ||
            !item.contains("pack") || !item["pack"].is_string())
            fail("each entry of \"bundles\" needs a text \"path\" and a text \"pack\"");
        // Trailing slashes are dropped before the duplicate check, so "Prefabs/" and "Prefabs"
        // count as the same folder, and "/" becomes the root "". IsUnder expects a folder in this
        // form, without a closing slash.
        std::string path = item["path"].get<std::string>();
        while (!path.empty() && path.back() == '/') path.pop_back();
        const std::string pack = item["pack"].get<std::string>();
        // Left without a value on purpose of the branches below: each one either assigns it or
        // throws, so it is set by the time the rule is stored.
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

// The character after the prefix must be a slash, so "Lua/App/GameMain.lua" is under "Lua" but
// "LuaExtra/a.lua" is not. A folder is not under itself, and the root "" contains every path.
bool IsUnder(const std::string& path, const std::string& folder) {
    return folder.empty() || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

// The package folder or file whose name becomes the bundle name of `path`.
std::string BundleSource(const std::string& path, const std::vector<Rule>& rules) {
    // The deepest rule wins: with rules for "Prefabs" and "Prefabs/CommonView", a file in the
    // latter follows the second. Two different folders that both contain the path differ in
    // length, so there is no tie to break.
    const Rule* best = nullptr;
    for (const auto& r : rules)
        if (IsUnder(path, r.path) && (!best || r.path.size() > best->path.size())) best = &r;
    if (!best) {
        // Without a matching rule, each top-level folder becomes one bundle: "Config/Game.json"
        // gives "Config". A file directly in the root has no slash and stands for itself.
        const size_t slash = path.find('/');
        return slash == std::string::npos ? path : path.substr(0, slash);
    }
    switch (best->kind) {
        case PackKind::Subtree:
            return best->path;
        case PackKind::Children: {
            // Looks for the first slash after the rule's folder. For the folder "Prefabs", start
            // is 8, and in "Prefabs/SceneLaunch/Launch.prefab" the next slash is at 19, which
            // gives "Prefabs/SceneLaunch". A file lying directly in "Prefabs" has no further slash
            // and gets a bundle of its own.
            const size_t start = best->path.empty() ? 0 : best->path.size() + 1;
            const size_t slash = path.find('/', start);
            return slash == std::string::npos ? path : path.substr(0, slash);
        }
        case PackKind::Files:
            break;
    }
    return path;
}

// One file of the package on its way into a bundle. Its content is held either in bytes, for
// templates, or on disk at file, for the rest; Build tells the two apart by whether file is empty.
struct SourceAsset {
    std::string sourcePath;   // package path of the file
    std::string packagePath;  // as packed (".bytes" appended for Lua)
    vanto::AssetType type;
    Bytes bytes;              // templates only (rewritten compactly)
    std::string file;         // other assets are read from here while their bundle is written
    std::uint64_t size = 0;
    std::vector<std::string> references;  // package paths
    std::string bundle;                   // logical name
};

// The first bytes of a file, enough to tell its format.
Bytes ReadHead(const fs::path& path, size_t count) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot read \"" + path.string() + "\"");
    Bytes head(count);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(count));
    head.resize(static_cast<size_t>(in.gcount()));
    return head;
}

// Chooses the asset type from the lower-cased extension and fills all but the bundle name, which
// Build adds. Templates are loaded, checked and rewritten here; other files are only measured, so
// their content does not pile up in memory while the package is scanned.
SourceAsset ReadAsset(const fs::path& file, const std::string& packagePath) {
    SourceAsset a;
    a.sourcePath = packagePath;
    a.packagePath = packagePath;
    const std::string ext = vanto::text::ToLowerAscii(file.extension().string());
    if (ext == ".prefab") {
        a.bytes = ReadBytes(file);
        std::string error;
        // This view points into a.bytes, so the canonical text may replace a.bytes only after both
        // Canonicalize and Parse have run.
        const std::string_view json(reinterpret_cast<const char*>(a.bytes.data()), a.bytes.size());
        auto canonical = vanto::GameObjectTemplate::Canonicalize(json, &error);
        auto parsed = vanto::GameObjectTemplate::Parse(packagePath, json, &error);
        if (!canonical || !parsed) Fail("template \"" + packagePath + "\" is not valid: " + error);
        a.bytes = std::move(*canonical);
        a.references = parsed->References();
        a.type = vanto::AssetType::Template;
        return a;
    }
    std::error_code ec;
    a.file = file.string();
    // The size is taken now and handed to the bundle writer later together with the path, so the
    // file should not change while a build is running.
    a.size = fs::file_size(file, ec);
    if (ec) Fail("cannot read \"" + file.string() + "\": " + ec.message());
    if (ext == ".lua") {
        // "Lua/App/GameMain.lua" is packed as "Lua/App/GameMain.lua.bytes". The original path
        // stays in sourcePath, so that messages and template references can still use it.
        a.packagePath += ".bytes";
        a.type = vanto::AssetType::Text;
    } else if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") {
        // Tests the leading bytes, not the extension, so a JPEG named ".png" is accepted while a
        // text file with that name is refused.
        if (vanto::DetectImageFormat(ReadHead(file, 8)) == vanto::ImageFormat::Unknown)
            Fail("image \"" + packagePath + "\" is neither PNG nor JPEG");
        a.type = vanto::AssetType::Texture;
    } else {
        a.type = vanto::AssetType::Text;
    }
    return a;
}

// Works on the path text alone, without looking at the disk, so both paths must already be
// canonical. For the folder "/a", "/a/b" gives "b" and is inside, "/c" gives "../c" and is not,
// and the folder itself gives "." and is not inside either.
bool IsInside(const fs::path& path, const fs::path& folder) {
    const fs::path rel = path.lexically_relative(folder);
    return !rel.empty() && rel != "." && *rel.begin() != "..";
}

// A bundle written to a temporary file in the output folder while its content hash is taken, and
// scrambled on the way when the channel wants it; renamed to its stored name once that is known.
// Whatever was not kept is removed.
class PendingFile {
  public:
    // Creates the folder and settles on a name, but not the file, which appears when the caller
    // opens path(). The process id keeps two running packers apart, and the counter separates the
    // files of one process.
    explicit PendingFile(const fs::path& folder) {
        static int counter = 0;
        std::error_code ec;
        fs::create_directories(folder, ec);
        path_ = folder / (".zelua-pack-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".tmp");
    }
    // The source must lose its path, or its destructor would delete the file that the new object
    // now owns. Build depends on this when it moves finished bundles into its map.
    PendingFile(PendingFile&& o) noexcept : path_(std::move(o.path_)) { o.path_.clear(); }
    PendingFile(const PendingFile&) = delete;
    // An empty path means that the file was renamed or handed to another object, so there is
    // nothing to remove. Errors are ignored, as this may run while an exception is under way.
    ~PendingFile() {
        std::error_code ec;
        if (!path_.empty()) fs::remove(path_, ec);
    }
    const fs::path& path() const { return path_; }
    // The path is cleared only once the rename has worked; after a failure the destructor still
    // removes the temporary file. An existing target is replaced.
    void MoveTo(const fs::path& target) {
        std::error_code ec;
        if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
        fs::rename(path_, target, ec);
        if (ec) Fail("cannot write \"" + target.string() + "\": " + ec.message());
        path_.clear();
    }

  private:
    fs::path path_;
};

struct StreamedBundle {
    std::string hash;  // of the plain file
    std::uint64_t size = 0;
};

// Writes one bundle to disk piece by piece, with the hash and the size taken along the way. The
// hash covers the plain bytes, so the same content gets the same hash whether or not the channel
// scrambles its bundles.
StreamedBundle StreamBundle(const vanto::BundleWriter& writer, const fs::path& file, std::optional<std::uint8_t> xorKey) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> sha(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!sha || EVP_DigestInit_ex(sha.get(), EVP_sha256(), nullptr) != 1) Fail("cannot take a SHA-256");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) Fail("cannot write \"" + file.string() + "\"");
    StreamedBundle r;
    // Lives outside the callback because piece is pointed at it and read by out.write. Keeping it
    // there also reuses its memory from one piece to the next.
    Bytes scrambled;
    try {
        writer.Write([&](std::span<const std::uint8_t> piece) {
            // Hashing must come before the scrambling below, which redirects piece to the changed
            // copy.
            EVP_DigestUpdate(sha.get(), piece.data(), piece.size());
            r.size += piece.size();
            if (xorKey) {
                scrambled.assign(piece.begin(), piece.end());
                crypto::AESTool::XorInPlace(scrambled, *xorKey);
                piece = scrambled;
            }
            out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
        });
    } catch (const std::runtime_error& e) {
        // The writer reports its own errors as exceptions of another type; they are passed on as
        // PackError so that callers have one type to expect.
        Fail(e.what());
    }
    // Closing flushes the last buffered bytes, so a full disk can show up only here. The stream is
    // therefore tested after the close.
    out.close();
    if (!out) Fail("cannot write \"" + file.string() + "\"");
    std::uint8_t digest[32];
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(sha.get(), digest, &len) != 1 || len != 32) Fail("cannot take a SHA-256");
    // Only the first 16 of the 32 digest bytes are kept, because the manifest stores a 128-bit
    // hash for each bundle.
    vanto::Hash128 h;
    std::copy(digest, digest + 16, h.bytes.begin());
    r.hash = h.ToString();
    return r;
}

// Puts the hash in front of the extension: "config.assetbundle" with the hash "00ff" becomes
// "config_00ff.assetbundle". A name without that extension gets it added at the end.
std::string HashSuffixed(const std::string& logical, const std::string& hex) {
    const std::string_view ending = ".assetbundle";
    std::string base = logical;
    if (vanto::text::EndsWith(base, ending)) base.resize(base.size() - ending.size());
    return base + "_" + hex + std::string(ending);
}

// One reason why a bundle depends on another. Build keeps a single Edge per pair of bundles, the
// first it meets, which is enough to explain a cycle to the user.
struct Edge {
    std::string from, to;          // logical bundle names
    std::string asset, reference;  // the template and what it references
};

// Refuses a dependency cycle between bundles, naming the references that close it.
void CheckCycles(const std::map<std::string, std::map<std::string, Edge>>& graph) {
    std::map<std::string, int> state;  // 0 new, 1 on the path, 2 done
    std::vector<std::string> stack;
    std::function<void(const std::string&)> visit = [&](const std::string& node) {
        state[node] = 1;
        stack.push_back(node);
        auto it = graph.find(node);
        if (it != graph.end()) {
            for (const auto& [to, edge] : it->second) {
                // A bundle seen for the first time is inserted here with state 0, which is what
                // the test for an unvisited node below relies on.
                if (state[to] == 1) {
                    auto start = std::find(stack.begin(), stack.end(), to);
                    std::string message = "dependency cycle between bundles: ";
                    std::string why;
                    for (auto s = start; s != stack.end(); ++s) {
                        // The last bundle on the stack leads back to the start of the cycle, the
                        // others to their successor. Both edges exist in the graph, since the
                        // search followed or has just read them, so the at() calls find them.
                        const std::string& next = (s + 1 == stack.end()) ? to : *(s + 1);
                        const Edge& e = graph.at(*s).at(next);
                        message += *s + " -> ";
                        why += (why.empty() ? "" : "; ") + e.asset + " references " + e.reference;
                    }
                    Fail(message + to + " (" + why + ")");
                }
                if (state[to] == 0) visit(to);
            }
        }
        stack.pop_back();
        // A finished node is not searched again, so a bundle that many others depend on is walked
        // once.
        state[node] = 2;
    };
    for (const auto& [node, edges] : graph)
        if (state[node] == 0) visit(node);
}

// Without a file the settings already active in the process are used. Load errors are turned into
// PackError.
BuildSettings SettingsFor(const std::optional<std::string>& file) {
    if (!file) return BuildSettings::Current();
    try {
        return BuildSettings::LoadFile(*file);
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

}  // namespace

// Runs in stages: check the options, list the sources, group them into bundles, check the
// references, write the bundles to temporary files, then rename them and write the manifest.
// Nothing takes its stored name until all bundles are written and their names are known to differ.
// The output folder is not cleared, so files of earlier builds stay in it.
BuildResult Build(const BuildOptions& options) {
    const fs::path root = options.assetsDir;
    if (!fs::is_directory(root)) Fail("assets folder \"" + options.assetsDir + "\" does not exist");
    if (options.outDir.empty()) Fail("no output folder given");
    const GameChannel::ChannelType channel = ChannelOrFail(options.channel);
    const BuildSettings settings = SettingsFor(options.settingsFile);
    // A channel that has no server type of its own is built as nStabilizeNoSDK.
    const auto serverType = GameChannel::ChannelTypeInfoOf(channel).serverType.value_or(
        NSGameConfig::ServerType::nStabilizeNoSDK);
    const std::vector<Rule> rules = options.rulesFile ? LoadRules(*options.rulesFile) : std::vector<Rule>{};

    // Must come before the GameConfig queries below, whose answers depend on the server type and
    // settings put in place here. It lasts until the function returns, so every stored name is
    // worked out under the same conditions.
    ConfigScope scope(serverType, settings);
    BuildResult result;
    result.scrambled = GameConfig::m_bCrypt();
    result.hashedNames = GameConfig::bUseChangeHash();
    result.hashSuffixes = GameConfig::bUseAppendHashToAssetBundleName();
    // A key byte of 0 is refused because XOR with zero leaves each byte as it was, and the bundles
    // would go out plain under a channel that expects them scrambled.
    if (result.scrambled && settings.CipherKeyByte() == 0)
        Fail("channel " + options.channel + " scrambles bundles: the settings need resourceCipher.keyByte");
    if (result.hashedNames && GameConfig::sCryptoEnd().empty())
        Fail("channel " + options.channel +
             " hashes bundle names: the settings need resourceCipher.nameSuffixes." +
             NSGameConfig::ServerTypeText(serverType));

    // Sources, in bytewise path order. A file link is packed under its own path when it stays in the
    // package; one that leaves it is refused, and links that lead nowhere packable are reported.
    std::vector<SourceAsset> assets;
    std::vector<std::pair<std::string, fs::path>> files;
    std::error_code rootEc;
    // Link targets are compared in canonical form, so the root needs the same form. If the assets
    // folder is itself reached through a link, its plain path would make links within the package
    // look as if they left it.
    const fs::path realRoot = fs::canonical(root, rootEc);
    if (rootEc) Fail("assets folder \"" + options.assetsDir + "\": " + rootEc.message());
    // The iterator does not enter linked folders by default, so such a link arrives here as a
    // single entry and gets a warning below.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        std::string rel = it->path().lexically_relative(root).generic_string();
        if (it->is_symlink()) {
            std::error_code ec;
            const fs::path target = fs::canonical(it->path(), ec);
            // The error code is looked at first, because target is empty when resolving failed.
            // Links that cannot be packed only give a warning, while a file link that leaves the
            // package stops the build.
            std::string dropped;
            if (ec == std::errc::too_many_symbolic_link_levels)
                dropped = "it is part of a link loop";
            else if (ec)
                dropped = "its target does not exist";
            else if (fs::is_directory(target))
                dropped = "it links to a folder, and links to folders are not followed";
            else if (!fs::is_regular_file(target))
                dropped = "it links to something that is not a file";
            if (!dropped.empty()) {
                result.warnings.push_back("link \"" + rel + "\" is not packed: " + dropped);
                continue;
            }
            if (!IsInside(target, realRoot))
                Fail("file link \"" + rel + "\" points outside the package, to \"" + target.string() + "\"");
        } else if (!it->is_regular_file()) {
            continue;
        }
        // Compares the whole package path, so only a file of this name directly in the root is
        // refused; one in a subfolder is allowed.
        if (rel == kPathMapFile)
            Fail("\"" + rel + "\" is generated by the packer; remove it from the package");
        // The path map stores one "bundle,path" pair per line, without quoting, so either
        // character in a path would break its records.
        if (rel.find(',') != std::string::npos || rel.find('\n') != std::string::npos)
            Fail("package path \"" + rel + "\" contains a comma or a line break");
        files.emplace_back(std::move(rel), it->path());
    }
    // The file system lists entries in no fixed order. Sorting gives bundles the same asset order
    // on each machine, so their hashes do not depend on the listing.
    std::sort(files.begin(), files.end());
    std::map<std::string, size_t> byPath;  // packed package path -> index
    // Templates may name a Lua script as it lies on disk or as it is packed, "a.lua" or
    // "a.lua.bytes", so both spellings need an index. The two maps differ only for Lua files.
    std::map<std::string, size_t> bySource;
    for (const auto& [rel, file] : files) {
        SourceAsset a = ReadAsset(file, rel);
        a.bundle =
            *AssetBundles::AssetBundleUtility::AssetBundlePathToAssetBundleName(BundleSource(rel, rules));
        if (a.bundle == kPathMapBundle) Fail("\"" + rel + "\" would share the path map's bundle " + a.bundle);
        // Can happen although file paths are unique: "a.lua" is packed as "a.lua.bytes" and
        // collides with a real file of that name.
        if (byPath.contains(a.packagePath)) Fail("package path \"" + a.packagePath + "\" occurs twice");
        byPath[a.packagePath] = assets.size();
        bySource[a.sourcePath] = assets.size();
        assets.push_back(std::move(a));
    }

    // Bundles and their dependencies, from template references.
    std::map<std::string, std::vector<size_t>> bundleAssets;  // logical name -> assets
    for (size_t i = 0; i < assets.size(); ++i) bundleAssets[assets[i].bundle].push_back(i);
    std::map<std::string, std::map<std::string, Edge>> graph;
    for (const auto& a : assets) {
        for (const auto& ref : a.references) {
            auto found = byPath.find(ref);
            if (found == byPath.end()) found = bySource.find(ref);
            if (found == bySource.end())
                Fail("template \"" + a.sourcePath + "\" references \"" + ref +
                     "\", which is not in the package");
            const std::string& target = assets[found->second].bundle;
            // References within one bundle need no dependency, and CheckCycles would report such
            // an edge as a cycle. emplace keeps the first reference for each pair of bundles and
            // ignores later ones.
            if (target != a.bundle)
                graph[a.bundle].emplace(target, Edge{a.bundle, target, a.sourcePath, ref});
        }
    }
    // Has to pass before any bundle is written, so a cyclic package costs no packing time and
    // leaves no files.
    CheckCycles(graph);

    // Plain bundle files, content hashes and stored names. Dependencies are named after their stored
    // names, so bundles are finished in dependency order.
    struct Work {
        PendingFile file;
        BuiltBundle info;
    };
    const fs::path out = options.outDir;
    const std::optional<std::uint8_t> xorKey =
        result.scrambled ? std::optional<std::uint8_t>(settings.CipherKeyByte()) : std::nullopt;
    std::map<std::string, Work> work;
    for (const auto& [name, indices] : bundleAssets) {
        vanto::BundleWriter writer;
        Work w{PendingFile(out), {}};
        w.info.logicalName = name;
        for (size_t i : indices) {
            const std::string assetsPath =
                AssetBundles::AssetBundleUtility::PackagePathToAssetsPath(assets[i].packagePath);
            // An empty file name marks a template. Its bytes are moved into the writer, so they
            // are gone from assets afterwards; later steps use only paths and names.
            if (assets[i].file.empty())
                writer.Add(assetsPath, assets[i].type, std::move(assets[i].bytes));
            else
                writer.AddFile(assetsPath, assets[i].type, assets[i].file, assets[i].size);
            w.info.assets.push_back(assets[i].packagePath);
        }
        const StreamedBundle streamed = StreamBundle(writer, w.file.path(), xorKey);
        w.info.hash = streamed.hash;
        w.info.size = streamed.size;
        // The suffix is added first and the result is then turned into the stored name, so the
        // hash of the content has to be known by now. That is why the bundle is streamed to a
        // temporary file before it can be named.
        std::string stored = result.hashSuffixes ? HashSuffixed(name, w.info.hash) : name;
        w.info.storedName = GameConfig::GetDecryptAssetBundleName(stored);
        work.emplace(name, std::move(w));
    }
    // A second pass, because a dependency is recorded by its stored name, which exists only once
    // that bundle has been written. Only direct dependencies are listed: if a needs b and b needs
    // c, a lists b alone.
    for (auto& [name, w] : work) {
        auto edges = graph.find(name);
        if (edges == graph.end()) continue;
        for (const auto& [to, edge] : edges->second)
            w.info.dependencies.push_back(work.at(to).info.storedName);
    }

    // The path map: logical bundle names, bundles in name order, assets in path order.
    std::string map;
    for (const auto& [name, w] : work)
        for (const auto& path : w.info.assets) map += name + "," + path + "\n";
    {
        vanto::BundleWriter writer;
        writer.AddText(AssetBundles::AssetBundleUtility::PackagePathToAssetsPath(kPathMapFile), map);
        Work w{PendingFile(out), {}};
        w.info.logicalName = kPathMapBundle;
        const StreamedBundle streamed = StreamBundle(writer, w.file.path(), xorKey);
        w.info.hash = streamed.hash;
        w.info.size = streamed.size;
        w.info.storedName = GameConfig::GetDecryptAssetBundleName(
            result.hashSuffixes ? HashSuffixed(kPathMapBundle, w.info.hash) : kPathMapBundle);
        w.info.assets.push_back(kPathMapFile);
        // The prefix byte 0x7f ranks above ASCII letters and digits, which moves the map behind
        // the other bundles. This key serves only for the order; the loops below read names from
        // info.
        work.emplace(std::string("\x7f") + kPathMapBundle, std::move(w));  // sorts last
    }

    // Checked before the first rename, since the second of two equal names would silently replace
    // the first file.
    std::set<std::string> storedNames;
    for (auto& [key, w] : work)
        if (!storedNames.insert(w.info.storedName).second)
            Fail("two bundles are stored as \"" + w.info.storedName + "\"");
    vanto::ManifestWriter manifest;
    std::string sizes;
    for (auto& [key, w] : work) {
        BuiltBundle& info = w.info;
        manifest.Add(info.storedName, *vanto::Hash128::Parse(info.hash), info.dependencies);
        // The size is in KiB, rounded up: 1 byte and 1024 bytes both give 1, and 1025 bytes give
        // 2. Scrambling keeps the length, so the plain size also fits the stored file.
        sizes += info.storedName + "," + vanto::text::ToText((info.size + 1023) / 1024) + "\n";
        w.file.MoveTo(out / info.storedName);
        result.bundles.push_back(info);
    }
    // The manifest bundle is never scrambled: the hot update opens it as it arrives.
    vanto::BundleWriter manifestBundle;
    // This bundle keeps a fixed name whatever the channel's naming switches say, because Stage and
    // Publish look for it before they know any other name. It is written after the bundles it
    // lists.
    manifestBundle.Add(vanto::kManifestAssetName, vanto::AssetType::Manifest, manifest.ToBytes());
    WriteBytes(out / BuildUtils::AssetBundlesName, manifestBundle.ToBytes());
    WriteText(out / BuildUtils::AssetBundlesSizeFileName, sizes);
    return result;
}

namespace {

// Accepts exactly three groups of ASCII digits, such as "1.0.12". "1.0", "1..2" and "1.0.0b" are
// refused.
bool IsVersion(const std::string& v) {
    const auto parts = vanto::text::Split(v, '.');
    if (parts.size() != 3) return false;
    for (const auto& p : parts)
        if (p.empty() || !std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
    return true;
}

// Splits at the last colon, so "localhost:8080" gives the port 8080. A port of 0 or 70000 is
// refused, and so is a host with a blank or with one of the characters that belong to a full URL.
bool IsHostPort(const std::string& v) {
    const size_t colon = v.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == v.size()) return false;
    const std::string port = v.substr(colon + 1);
    if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        port.size() > 5)
        return false;
    // The text is one to five digits by now, at most 99999, so stoi can neither throw nor
    // overflow.
    const int n = std::stoi(port);
    if (n < 1 || n > 65535) return false;
    const std::string host = v.substr(0, colon);
    return host.find_first_of("/?#@ ") == std::string::npos;
}

// Opens the bundle without a key, which works because Build stores the manifest bundle plain. Both
// a damaged file and a bundle without a manifest end in Fail, so callers get a usable pointer.
std::shared_ptr<vanto::AssetBundleManifest> ReadManifest(const fs::path& file) {
    std::string reason;
    auto bundle = vanto::AssetBundle::LoadFromFile(file.string(), &reason);
    if (!bundle) Fail("\"" + file.string() + "\" is not a manifest bundle: " + reason);
    auto manifest = std::dynamic_pointer_cast<vanto::AssetBundleManifest>(
        bundle->LoadAsset(vanto::kManifestAssetName, vanto::AssetType::Manifest));
    // Comes before the null check so that the bundle is released on the failing path too. The
    // manifest is used by the caller after this unload.
    bundle->Unload(false);
    if (!manifest) Fail("\"" + file.string() + "\" holds no build manifest");
    return manifest;
}

// Piece by piece, so that a large bundle or package is never held whole; written whole (temporary
// file, then rename).
void CopyFile(const fs::path& from, const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) Fail("cannot read \"" + from.string() + "\"");
    // The temporary file is placed in the target's own folder, so the final rename does not cross
    // file systems. A bare file name has no parent and uses the current folder.
    PendingFile tmp(to.has_parent_path() ? to.parent_path() : fs::path("."));
    {
        std::ofstream out(tmp.path(), std::ios::binary | std::ios::trunc);
        if (!out) Fail("cannot write \"" + to.string() + "\"");
        std::vector<char> buffer(vanto::BundleWriter::kWriteChunk);
        // The last read usually comes up short and sets the stream's fail state, yet gcount still
        // tells how many bytes arrived, and these are written before the loop ends. Reaching the
        // end is therefore no error; only bad() marks a real read failure.
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            out.write(buffer.data(), in.gcount());
        }
        if (in.bad()) Fail("cannot read \"" + from.string() + "\"");
        out.close();
        if (!out) Fail("cannot write \"" + to.string() + "\"");
    }
    tmp.MoveTo(to);
}

}  // namespace

// Lays a build out as the resources shipped inside the app. The options and the settings text are
// checked before the first copy, so a wrong argument leaves the target untouched. A bundle missing
// from the build folder is noticed only when its turn to be copied comes.
void Stage(const StageOptions& o) {
    const fs::path build = o.buildDir;
    if (!fs::is_directory(build)) Fail("build folder \"" + o.buildDir + "\" does not exist");
    const fs::path manifestFile = build / BuildUtils::AssetBundlesName;
    if (!fs::is_regular_file(manifestFile))
        Fail("build folder \"" + o.buildDir + "\" has no manifest bundle \"AssetBundles\"");
    // Called only for its check; the resulting channel is not needed here.
    ChannelOrFail(o.channel);
    if (!IsVersion(o.appVersion))
        Fail("bad app version \"" + o.appVersion + "\" (expected major.minor.patch)");
    if (!IsVersion(o.resVersion))
        Fail("bad resource version \"" + o.resVersion + "\" (expected major.minor.patch)");
    if (o.dontAbDir && !fs::is_directory(*o.dontAbDir))
        Fail("DontAB folder \"" + *o.dontAbDir + "\" does not exist");
    if (o.updateHost && !IsHostPort(*o.updateHost))
        Fail("bad update host \"" + *o.updateHost + "\" (expected HOST:PORT)");
    // The host is written into a copy of the settings, so without a settings file there would be
    // nothing to change.
    if (o.updateHost && !o.settingsFile) Fail("--update-host needs --settings");
    if (o.streamingDir.empty()) Fail("no packaged resources folder given");

    std::string settingsText;
    if (o.settingsFile) {
        const Bytes raw = ReadBytes(*o.settingsFile);
        settingsText.assign(raw.begin(), raw.end());
        if (o.updateHost) {
            // The ordered variant keeps the keys in the order of the file, so the staged copy
            // stays easy to compare with the original.
            nlohmann::ordered_json doc;
            try {
                doc = nlohmann::ordered_json::parse(settingsText);
            } catch (const std::exception&) {
                Fail("settings file \"" + *o.settingsFile + "\" is not valid JSON");
            }
            // Points each host group, numbered from "1", and each of the three endpoints at the
            // same address, replacing what the file had. The user's own settings file is not
            // changed, only the text that is staged.
            for (int g = 1; g <= BuildSettings::kUpdateHostGroups; ++g)
                doc["updateHosts"][std::to_string(g)] = *o.updateHost;
            for (const char* e : {"A", "B", "C"}) doc["hotUpdateEndpoints"][e] = *o.updateHost;
            settingsText = doc.dump(2) + "\n";
        }
        try {
            // The parsed result is dropped; the call only proves that the final text, with the
            // host filled in, is accepted by the settings reader before it is shipped.
            BuildSettings::FromJsonText(settingsText, *o.settingsFile);
        } catch (const std::exception& e) {
            Fail(e.what());
        }
    }

    const fs::path bundles = fs::path(o.streamingDir) / BuildUtils::AssetBundlesName;
    const auto manifest = ReadManifest(manifestFile);
    // Copies what the manifest names rather than the whole folder, so leftovers of earlier builds
    // are not shipped.
    for (const auto& name : manifest->GetAllAssetBundles()) {
        const fs::path from = build / name;
        if (!fs::is_regular_file(from))
            Fail("bundle \"" + name + "\" of the manifest is missing in the build folder");
        CopyFile(from, bundles / name);
    }
    CopyFile(manifestFile, bundles / BuildUtils::AssetBundlesName);
    // These files hold the bare value without a line break. Publish reads its version file back as
    // it is, without trimming, so the same form matters there.
    WriteText(bundles / BuildUtils::ChannelNameFileName, o.channel);
    WriteText(bundles / BuildUtils::AppVersionFileName, o.appVersion);
    WriteText(bundles / BuildUtils::ResVersionFileName, o.resVersion);
    if (o.serverUrl) WriteText(bundles / "AssetBundleServerUrl.txt", *o.serverUrl);
    if (o.settingsFile) WriteText(bundles / "zelua_settings.json", settingsText);
    if (o.dontAbDir) {
        // Subfolders are kept: "tips/a.json" in the given folder arrives as "DontAB/tips/a.json".
        const fs::path src = *o.dontAbDir;
        for (auto it = fs::recursive_directory_iterator(src); it != fs::recursive_directory_iterator(); ++it)
            if (it->is_regular_file())
                CopyFile(it->path(), fs::path(o.streamingDir) / "DontAB" / fs::relative(it->path(), src));
    }
}

std::string Usage() {
    return "usage:\n"
           "  zelua-pack build ASSETS_DIR OUT_DIR --channel NAME [--rules FILE] [--settings FILE]\n"
           "  zelua-pack stage BUILD_DIR STREAMING_DIR --channel NAME --app-version V --res-version V\n"
           "                   [--server-url URL] [--dont-ab DIR] [--settings FILE] [--update-host "
           "HOST:PORT]\n"
           "  zelua-pack publish BUILD_DIR SERVER_ROOT --channel NAME --app-version V --res-version V\n"
           "                     --base-url URL [--apk FILE] [--notice-version V] [--notice-url URL]\n"
           "                     [--sign-key FILE] [--settings FILE] [--force]\n"
           "  zelua-pack keygen [KEY_FILE] [--settings FILE]\n"
           "  zelua-pack new DIR\n"
           "  zelua-pack check DIR\n"
           "See docs/pack.md.\n";
}

// Expects the arguments without the program name, so args[0] is the command. Returns 0 on success,
// 1 when the work failed and 2 for a wrong command line. Results go to out, while warnings, hints
// and errors go to err, so the output can be piped.
int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        (args.empty() ? err : out) << Usage();
        return args.empty() ? 2 : 0;
    }
    const std::string command = args[0];
    std::vector<std::string> positional;
    std::map<std::string, std::string> flags;
    // Options that take a value, by command. "--force" is missing from the lists because it takes
    // none and is handled separately in the loop.
    std::set<std::string> known;
    if (command == "build")
        known = {"--channel", "--rules", "--settings"};
    else if (command == "stage")
        known = {"--channel", "--app-version", "--res-version", "--server-url", "--dont-ab", "--settings",
                 "--update-host"};
    else if (command == "publish")
        known = {"--channel",    "--app-version",    "--res-version", "--base-url", "--apk",
                 "--notice-version", "--notice-url",  "--sign-key",    "--settings"};
    else if (command == "keygen")
        known = {"--settings"};
    auto usageError = [&](const std::string& message) {
        err << "zelua-pack: " << message << "\n\n" << Usage();
        return 2;
    };
    if (command != "build" && command != "stage" && command != "publish" && command != "keygen")
        return usageError("unknown command \"" + command + "\"");
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Must be tested before the general "--" branch, which would take the next argument as its
        // value.
        if (a == "--force" && command == "publish") {
            if (flags.contains(a)) return usageError("option " + a + " given twice");
            flags[a] = "";
        } else if (a.rfind("--", 0) == 0) {
            if (!known.contains(a)) return usageError("unknown option \"" + a + "\" for " + command);
            if (i + 1 >= args.size()) return usageError("option " + a + " needs a value");
            if (flags.contains(a)) return usageError("option " + a + " given twice");
            // Takes the next argument as the value whatever it looks like, and moves the index
            // past it.
            flags[a] = args[++i];
        } else {
            positional.push_back(a);
        }
    }
    auto opt = [&](const char* name) -> std::optional<std::string> {
        auto it = flags.find(name);
        return it == flags.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    if (command == "keygen") {
        if (positional.size() > 1) return usageError("keygen takes at most one file");
        const std::string file = positional.empty() ? std::string("manifest_sign_key.pem") : positional[0];
        try {
            // The settings file is checked before a key is made, so a bad one leaves no key behind.
            if (const auto settings = opt("--settings")) SettingsFor(settings);
            const std::string publicKey = KeyGen(file);
            // Only this line goes to out, so the output of keygen can be captured as a ready
            // settings entry.
            out << SettingsLine(publicKey) << "\n";
            err << "zelua-pack: private key written to " << file << " (keep it secret), public key to "
                << PublicKeyFileOf(file) << "\n";
            if (const auto settings = opt("--settings")) {
                WriteVerificationKey(*settings, publicKey);
                err << "zelua-pack: manifestVerificationKey written into " << *settings << "\n";
            } else {
                err << "zelua-pack: put the line above into the build settings\n";
            }
            err << "zelua-pack: publish signs with --sign-key " << file << " (or ZELUA_SIGN_KEY=" << file << ")\n";
        } catch (const std::exception& e) {
            err << "zelua-pack: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    if (positional.size() != 2) return usageError(command + " takes two folders");
    if (!opt("--channel")) return usageError("--channel is required");
    try {
        if (command == "build") {
            BuildResult r =
                Build({positional[0], positional[1], *opt("--channel"), opt("--rules"), opt("--settings")});
            for (const auto& w : r.warnings) err << "zelua-pack: warning: " << w << "\n";
            out << "built " << r.bundles.size() << " bundles into " << positional[1]
                << (r.scrambled ? " (scrambled" : " (plain") << (r.hashedNames ? ", hashed names" : "")
                << (r.hashSuffixes ? ", hash-suffixed names" : "") << ")\n";
        } else if (command == "stage") {
            if (!opt("--app-version") || !opt("--res-version"))
                return usageError("--app-version and --res-version are required");
            Stage({positional[0], positional[1], *opt("--channel"), *opt("--app-version"),
                   *opt("--res-version"), opt("--server-url"), opt("--dont-ab"), opt("--settings"),
                   opt("--update-host")});
            out << "staged " << positional[0] << " into " << positional[1] << "\n";
        } else {
            if (!opt("--app-version") || !opt("--res-version") || !opt("--base-url"))
                return usageError("--app-version, --res-version and --base-url are required");
            // The values are matched to the members by position, so this list must follow the
            // order in which PublishOptions declares them. The same holds for the Build and Stage
            // calls above.
            PublishOptions p{positional[0], positional[1], *opt("--channel"), *opt("--app-version"),
                             *opt("--res-version"), *opt("--base-url"), opt("--apk"), opt("--notice-version"),
                             opt("--notice-url"), opt("--sign-key"), opt("--force").has_value()};
            p.settingsFile = opt("--settings");
            Publish(p);
            out << "published " << positional[0] << " into " << positional[1] << "\n";
            const char* envKey = std::getenv("ZELUA_SIGN_KEY");
            // Uses the same test as SignKeyFromEnvironment: a variable that is set but empty
            // counts as no key.
            if (!p.signKeyFile && !(envKey && *envKey))
                err << "zelua-pack: the manifest is not signed (no --sign-key, no ZELUA_SIGN_KEY)\n";
        }
    } catch (const PackError& e) {
        err << "zelua-pack: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "zelua-pack: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace zelua::pack

// ---- publish and signing keys ----

#include <openssl/evp.h>
#include <openssl/pem.h>

#include "vanto/crypto/Crypto.h"

namespace zelua::pack {

namespace {

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// Accepts Ed25519 keys only, since SignBytes and PublicKeyOf use buffers of the fixed Ed25519
// sizes. The memory BIO reads from pem without copying it, so pem has to outlive bio; the returned
// key stands on its own.
PKey ReadPrivateKey(const std::string& file) {
    const Bytes pem = ReadBytes(file);
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                  &BIO_free);
    PKey key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr, &EVP_PKEY_free);
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519)
        Fail("\"" + file + "\" is not an Ed25519 private key made by zelua-pack keygen");
    return key;
}

// An empty variable counts as unset, which lets a caller switch signing off without removing the
// variable.
std::optional<std::string> SignKeyFromEnvironment() {
    const char* v = std::getenv("ZELUA_SIGN_KEY");
    return v && *v ? std::optional<std::string>(v) : std::nullopt;
}

std::string WithSlash(std::string url) {
    if (url.empty() || url.back() != '/') url += '/';
    return url;
}

}  // namespace

// "manifest_sign_key.pem" gives "manifest_sign_key.pub", and a name without an extension gets
// ".pub" added. A private key file already named ".pub" maps to itself, which KeyGen has to
// refuse.
std::string PublicKeyFileOf(const std::string& privateKeyFile) {
    return fs::path(privateKeyFile).replace_extension(".pub").string();
}

std::string SettingsLine(const std::string& publicKey) {
    return "\"manifestVerificationKey\": \"" + publicKey + "\"";
}

// Creates the private key file first, then the public one beside it, and returns the public key as
// Base64. Both targets must be free beforehand, as losing an old private key would make it
// impossible to sign for clients that trust it.
std::string KeyGen(const std::string& privateKeyFile) {
    const std::string publicKeyFile = PublicKeyFileOf(privateKeyFile);
    if (fs::exists(privateKeyFile)) Fail("\"" + privateKeyFile + "\" exists already; a key is never overwritten");
    if (publicKeyFile == privateKeyFile || fs::exists(publicKeyFile))
        Fail("\"" + publicKeyFile + "\" exists already; a key is never overwritten");
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                   &EVP_PKEY_CTX_free);
    // Receives a newly allocated key that the caller must free; the PKey below takes it over at
    // once.
    EVP_PKEY* raw = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &raw) != 1)
        Fail("cannot make an Ed25519 key");
    PKey key(raw, &EVP_PKEY_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    // The missing cipher and password arguments mean that the PEM text is not encrypted. Access to
    // it is limited by the file mode set below.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        Fail("cannot write the private key");
    char* data = nullptr;
    // data points into memory owned by bio, so bio must stay alive until the write loop has
    // finished.
    const long len = BIO_get_mem_data(bio.get(), &data);
    // Made owner-only from the start, and never over an existing file, so the key is not readable by
    // others even for a moment.
    {
        std::error_code ec;
        if (fs::path(privateKeyFile).has_parent_path()) fs::create_directories(fs::path(privateKeyFile).parent_path(), ec);
        const int fd = ::open(privateKeyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) Fail("cannot write \"" + privateKeyFile + "\": " + std::strerror(errno));
        // The mode given to open is reduced by the process umask; fchmod sets it to exactly 0600
        // whatever the umask is.
        bool ok = ::fchmod(fd, 0600) == 0;
        // write may take fewer bytes than asked. If it takes 60 of 100, the next round continues
        // at offset 60 with the remaining 40. An error or a count of zero ends the loop with ok
        // false.
        for (long done = 0; ok && done < len;) {
            const ssize_t n = ::write(fd, data + done, static_cast<size_t>(len - done));
            ok = n > 0;
            done += ok ? n : 0;
        }
        // close stands first in the expression so that it runs even if a write has already failed.
        ok = ::close(fd) == 0 && ok;
        if (!ok) {
            // Removes the partial file, which would otherwise make the next attempt stop at the
            // check for an existing key.
            fs::remove(privateKeyFile, ec);
            Fail("cannot write \"" + privateKeyFile + "\"");
        }
    }
    std::uint8_t pub[32];
    size_t pubLen = sizeof pub;
    if (EVP_PKEY_get_raw_public_key(key.get(), pub, &pubLen) != 1 || pubLen != 32) Fail("cannot read the public key");
    const std::string publicKey = vanto::crypto::Base64Encode(std::span<const std::uint8_t>(pub, pubLen));
    // The file ends with a line break, but the returned string does not. PublicKeyOf gives the
    // same bare form, so the two can be compared as text.
    WriteText(publicKeyFile, publicKey + "\n");
    return publicKey;
}

std::string PublicKeyOf(const std::string& privateKeyFile) {
    PKey key = ReadPrivateKey(privateKeyFile);
    std::uint8_t pub[32];
    size_t pubLen = sizeof pub;
    if (EVP_PKEY_get_raw_public_key(key.get(), pub, &pubLen) != 1 || pubLen != 32)
        Fail("cannot read the public key of \"" + privateKeyFile + "\"");
    return vanto::crypto::Base64Encode(std::span<const std::uint8_t>(pub, pubLen));
}

// Stores the public key in the settings file. Writing the key it already holds is allowed, and an
// empty value is replaced, but a different key is refused.
void WriteVerificationKey(const std::string& settingsFile, const std::string& publicKey) {
    const Bytes raw = ReadBytes(settingsFile);
    // With exceptions switched off, broken JSON yields a discarded value, which is no object
    // either, so the check below covers both cases.
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(raw.begin(), raw.end(), nullptr, false);
    if (!doc.is_object()) Fail("settings file \"" + settingsFile + "\" is not a JSON object");
    if (doc.contains("manifestVerificationKey") && doc["manifestVerificationKey"].is_string() &&
        !doc["manifestVerificationKey"].get<std::string>().empty() && doc["manifestVerificationKey"] != publicKey)
        Fail("settings file \"" + settingsFile +
             "\" holds another manifestVerificationKey already; clients built with it accept only manifests "
             "signed by its key, so it is not replaced");
    doc["manifestVerificationKey"] = publicKey;
    const std::string text = doc.dump(2) + "\n";
    try {
        // The edited text is tried out before it replaces the file, so settings that the reader
        // rejects are not written back.
        BuildSettings::FromJsonText(text, settingsFile);
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    WriteText(settingsFile, text);
}

// Returns the 64-byte Ed25519 signature as Base64. The digest argument is null because Ed25519
// does its own hashing, and for the same reason the data must be passed in one call instead of in
// pieces.
std::string SignBytes(const std::string& privateKeyFile, std::span<const std::uint8_t> bytes) {
    PKey key = ReadPrivateKey(privateKeyFile);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::uint8_t sig[64];
    size_t sigLen = sizeof sig;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), sig, &sigLen, bytes.data(), bytes.size()) != 1)
        Fail("cannot sign with \"" + privateKeyFile + "\"");
    return vanto::crypto::Base64Encode(std::span<const std::uint8_t>(sig, sigLen));
}

// Updates a server folder in an order that suits clients reading it meanwhile: bundles first, then
// the size list, the signature, the manifest and the version files, and the URL list at the very
// end. Existing bundles on the server that the manifest does not name are left alone.
void Publish(const PublishOptions& o) {
    const fs::path build = o.buildDir;
    const fs::path manifestFile = build / BuildUtils::AssetBundlesName;
    if (!fs::is_regular_file(manifestFile))
        Fail("build folder \"" + o.buildDir + "\" has no manifest bundle \"AssetBundles\"");
    const GameChannel::ChannelType channel = ChannelOrFail(o.channel);
    if (!IsVersion(o.appVersion)) Fail("bad app version \"" + o.appVersion + "\" (expected major.minor.patch)");
    if (!IsVersion(o.resVersion)) Fail("bad resource version \"" + o.resVersion + "\" (expected major.minor.patch)");
    if (o.noticeVersion && !IsVersion(*o.noticeVersion))
        Fail("bad notice version \"" + *o.noticeVersion + "\" (expected major.minor.patch)");
    if (o.baseUrl.empty()) Fail("no base URL given");
    if (o.apkFile && !fs::is_regular_file(*o.apkFile)) Fail("package file \"" + *o.apkFile + "\" does not exist");
    if (o.serverRoot.empty()) Fail("no server folder given");
    const fs::path root = o.serverRoot;
    const fs::path bundles = root / BuildUtils::AssetBundlesName;
    // Clients built with a verification key refuse an unsigned or wrongly signed manifest: such a
    // publish would strand every one of them, so it is refused here.
    if (o.settingsFile) {
        const std::string required = SettingsFor(o.settingsFile).ManifestVerificationKey();
        // The same choice as for signKey further down, with the option ahead of the environment.
        // The two must stay alike, or the key checked here would not be the one that signs.
        const std::optional<std::string> key = o.signKeyFile ? o.signKeyFile : SignKeyFromEnvironment();
        if (!required.empty() && !key)
            Fail("the settings carry a manifestVerificationKey, so the manifest must be signed: give --sign-key "
                 "or set ZELUA_SIGN_KEY");
        if (!required.empty() && PublicKeyOf(*key) != required)
            Fail("the signing key \"" + *key + "\" does not match the settings' manifestVerificationKey");
    }
    // Clients take only a newer resource version: publishing an older or equal one would leave every
    // installed client on its old bundles while the tree says otherwise.
    if (const fs::path held = bundles / BuildUtils::ResVersionFileName; !o.force && fs::is_regular_file(held)) {
        // On the first publish there is no version file and this check is skipped. Later, with
        // "1.0.5" published, another "1.0.5" is refused unless forced.
        const Bytes raw = ReadBytes(held);
        const std::string current(raw.begin(), raw.end());
        if (BuildUtils::CheckIsNewVersion(current, o.resVersion, false) == 0)
            Fail("resource version " + o.resVersion + " is not newer than the published " + current +
                 " (--force publishes it anyway)");
    }

    const auto manifest = ReadManifest(manifestFile);
    for (const auto& name : manifest->GetAllAssetBundles()) {
        const fs::path from = build / name;
        if (!fs::is_regular_file(from)) Fail("bundle \"" + name + "\" of the manifest is missing in the build folder");
        CopyFile(from, bundles / name);
    }
    const fs::path sizes = build / BuildUtils::AssetBundlesSizeFileName;
    if (!fs::is_regular_file(sizes)) Fail("build folder \"" + o.buildDir + "\" has no size list");
    CopyFile(sizes, bundles / BuildUtils::AssetBundlesSizeFileName);
    // Read once and used for both the signature and the published file, so the signature covers
    // exactly the bytes that clients receive.
    const Bytes manifestBytes = ReadBytes(manifestFile);
    // Without a signing key, a signature from an earlier publish is removed, as it would not match
    // the new manifest. Removing a file that is not there is no error.
    const fs::path sigFile = bundles / "AssetBundles.sig";
    const std::optional<std::string> signKey = o.signKeyFile ? o.signKeyFile : SignKeyFromEnvironment();
    // The signature is written before the manifest it signs, so a client never sees a new manifest
    // beside a stale signature while a publish is under way.
    if (signKey)
        WriteText(sigFile, SignBytes(*signKey, manifestBytes));
    else
        fs::remove(sigFile);
    WriteBytes(bundles / BuildUtils::AssetBundlesName, manifestBytes);
    WriteText(bundles / BuildUtils::AppVersionFileName, o.appVersion);
    // Written after the bundles and the manifest. If an earlier step fails, the old number is
    // still in place, and the same version can be published again without --force.
    WriteText(bundles / BuildUtils::ResVersionFileName, o.resVersion);

    std::optional<std::string> apkName;
    if (o.apkFile) {
        // Only the file name is kept: "out/game.apk" is stored as "game.apk" in the server root,
        // and the URL list below refers to it by that name.
        apkName = fs::path(*o.apkFile).filename().string();
        CopyFile(*o.apkFile, root / *apkName);
    }

    // The channel's update name, as the client derives it from its server type.
    std::string updateName;
    {
        // Starts from the current values because only the restoring is wanted here. SetServerType
        // changes the process-wide type, and the end of this block puts it back.
        ConfigScope scope(GameConfig::m_eServerType, BuildSettings::Current());
        GameConfig::SetServerType(channel);
        updateName = GameConfig::sChanneUpdateName();
    }
    const fs::path listFile = root / "NewCorvix" / "GameUpdateConf.json";
    // An existing list is read and changed rather than replaced, so the entries of other channels
    // survive. A file that is not a JSON object stops the publish instead of being overwritten.
    nlohmann::ordered_json list = nlohmann::ordered_json::object();
    if (fs::is_regular_file(listFile)) {
        const Bytes old = ReadBytes(listFile);
        list = nlohmann::ordered_json::parse(old.begin(), old.end(), nullptr, false);
        if (!list.is_object()) Fail("existing URL list \"" + listFile.string() + "\" is not a JSON object");
    }
    const std::string base = WithSlash(o.baseUrl);
    // Both variants get the same address. With the update name "x" and the base "b/",
    // "res_url_x_Android" becomes "b/AssetBundles/". When no package file is given, an earlier
    // "apk_url_" entry keeps its value.
    for (const char* suffix : {"_Android", "_Android_WhiteList"}) {
        list["res_url_" + updateName + suffix] = base + "AssetBundles/";
        if (apkName) list["apk_url_" + updateName + suffix] = base + *apkName;
    }
    // These keys carry no channel name, so they hold for the list as a whole and each publish
    // overwrites them. The notice fields change only when they are given.
    list["new_Apk_version"] = o.appVersion;
    list["res_version"] = o.resVersion;
    if (o.noticeVersion) list["notice_version"] = *o.noticeVersion;
    if (o.noticeUrl) list["notice_url"] = *o.noticeUrl;
    WriteText(listFile, list.dump(2) + "\n");
}

}  // namespace zelua::pack
