#include "pack/Pack.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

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

constexpr const char* kPathMapBundle = "assetsmap_bytes.assetbundle";
constexpr const char* kPathMapFile = "AssetsMap.bytes";

[[noreturn]] void Fail(const std::string& message) {
    throw PackError(message);
}

Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot read \"" + path.string() + "\"");
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    const fs::path tmp = path.string() + ".tmp";
    {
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

GameChannel::ChannelType ChannelOrFail(const std::string& name) {
    auto channel = GameChannel::ParseChannelType(name);
    if (!channel || name != vanto::text::Trim(name)) Fail("unknown channel \"" + name + "\"");
    return *channel;
}

// The client's naming switches and caches are process-wide: build under the channel's server type and
// the build's settings, then put everything back.
class ConfigScope {
  public:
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

enum class PackKind { Subtree, Children, Files };

struct Rule {
    std::string path;  // package path of a folder ("" is the root)
    PackKind kind;
};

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

bool IsUnder(const std::string& path, const std::string& folder) {
    return folder.empty() || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

// The package folder or file whose name becomes the bundle name of `path`.
std::string BundleSource(const std::string& path, const std::vector<Rule>& rules) {
    const Rule* best = nullptr;
    for (const auto& r : rules)
        if (IsUnder(path, r.path) && (!best || r.path.size() > best->path.size())) best = &r;
    if (!best) {
        const size_t slash = path.find('/');
        return slash == std::string::npos ? path : path.substr(0, slash);
    }
    switch (best->kind) {
        case PackKind::Subtree:
            return best->path;
        case PackKind::Children: {
            const size_t start = best->path.empty() ? 0 : best->path.size() + 1;
            const size_t slash = path.find('/', start);
            return slash == std::string::npos ? path : path.substr(0, slash);
        }
        case PackKind::Files:
            break;
    }
    return path;
}

struct SourceAsset {
    std::string sourcePath;   // package path of the file
    std::string packagePath;  // as packed (".bytes" appended for Lua)
    vanto::AssetType type;
    Bytes bytes;
    std::vector<std::string> references;  // package paths
    std::string bundle;                   // logical name
};

SourceAsset ReadAsset(const fs::path& file, const std::string& packagePath) {
    SourceAsset a;
    a.sourcePath = packagePath;
    a.packagePath = packagePath;
    a.bytes = ReadBytes(file);
    const std::string ext = vanto::text::ToLowerAscii(file.extension().string());
    if (ext == ".lua") {
        a.packagePath += ".bytes";
        a.type = vanto::AssetType::Text;
    } else if (ext == ".prefab") {
        std::string error;
        const std::string_view json(reinterpret_cast<const char*>(a.bytes.data()), a.bytes.size());
        auto canonical = vanto::GameObjectTemplate::Canonicalize(json, &error);
        auto parsed = vanto::GameObjectTemplate::Parse(packagePath, json, &error);
        if (!canonical || !parsed) Fail("template \"" + packagePath + "\" is not valid: " + error);
        a.bytes = std::move(*canonical);
        a.references = parsed->References();
        a.type = vanto::AssetType::Template;
    } else if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") {
        if (vanto::DetectImageFormat(a.bytes) == vanto::ImageFormat::Unknown)
            Fail("image \"" + packagePath + "\" is neither PNG nor JPEG");
        a.type = vanto::AssetType::Texture;
    } else {
        a.type = vanto::AssetType::Text;
    }
    return a;
}

std::string HashSuffixed(const std::string& logical, const std::string& hex) {
    const std::string_view ending = ".assetbundle";
    std::string base = logical;
    if (vanto::text::EndsWith(base, ending)) base.resize(base.size() - ending.size());
    return base + "_" + hex + std::string(ending);
}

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
                if (state[to] == 1) {
                    auto start = std::find(stack.begin(), stack.end(), to);
                    std::string message = "dependency cycle between bundles: ";
                    std::string why;
                    for (auto s = start; s != stack.end(); ++s) {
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
        state[node] = 2;
    };
    for (const auto& [node, edges] : graph)
        if (state[node] == 0) visit(node);
}

BuildSettings SettingsFor(const std::optional<std::string>& file) {
    if (!file) return BuildSettings::Current();
    try {
        return BuildSettings::LoadFile(*file);
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

}  // namespace

BuildResult Build(const BuildOptions& options) {
    const fs::path root = options.assetsDir;
    if (!fs::is_directory(root)) Fail("assets folder \"" + options.assetsDir + "\" does not exist");
    if (options.outDir.empty()) Fail("no output folder given");
    const GameChannel::ChannelType channel = ChannelOrFail(options.channel);
    const BuildSettings settings = SettingsFor(options.settingsFile);
    const auto serverType = GameChannel::ChannelTypeInfoOf(channel).serverType.value_or(
        NSGameConfig::ServerType::nStabilizeNoSDK);
    const std::vector<Rule> rules = options.rulesFile ? LoadRules(*options.rulesFile) : std::vector<Rule>{};

    ConfigScope scope(serverType, settings);
    BuildResult result;
    result.scrambled = GameConfig::m_bCrypt();
    result.hashedNames = GameConfig::bUseChangeHash();
    result.hashSuffixes = GameConfig::bUseAppendHashToAssetBundleName();
    if (result.scrambled && settings.CipherKeyByte() == 0)
        Fail("channel " + options.channel + " scrambles bundles: the settings need resourceCipher.keyByte");
    if (result.hashedNames && GameConfig::sCryptoEnd().empty())
        Fail("channel " + options.channel +
             " hashes bundle names: the settings need resourceCipher.nameSuffixes." +
             NSGameConfig::ServerTypeText(serverType));

    // Sources, in bytewise path order.
    std::vector<SourceAsset> assets;
    std::vector<std::pair<std::string, fs::path>> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file()) continue;
        std::string rel = fs::relative(it->path(), root).generic_string();
        if (rel == kPathMapFile)
            Fail("\"" + rel + "\" is generated by the packer; remove it from the package");
        if (rel.find(',') != std::string::npos || rel.find('\n') != std::string::npos)
            Fail("package path \"" + rel + "\" contains a comma or a line break");
        files.emplace_back(std::move(rel), it->path());
    }
    std::sort(files.begin(), files.end());
    std::map<std::string, size_t> byPath;  // packed package path -> index
    std::map<std::string, size_t> bySource;
    for (const auto& [rel, file] : files) {
        SourceAsset a = ReadAsset(file, rel);
        a.bundle =
            *AssetBundles::AssetBundleUtility::AssetBundlePathToAssetBundleName(BundleSource(rel, rules));
        if (a.bundle == kPathMapBundle) Fail("\"" + rel + "\" would share the path map's bundle " + a.bundle);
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
            if (target != a.bundle)
                graph[a.bundle].emplace(target, Edge{a.bundle, target, a.sourcePath, ref});
        }
    }
    CheckCycles(graph);

    // Plain bundle files, content hashes and stored names. Dependencies are named after their stored
    // names, so bundles are finished in dependency order.
    struct Work {
        Bytes plain;
        BuiltBundle info;
    };
    std::map<std::string, Work> work;
    for (const auto& [name, indices] : bundleAssets) {
        vanto::BundleWriter writer;
        Work w;
        w.info.logicalName = name;
        for (size_t i : indices) {
            writer.Add(AssetBundles::AssetBundleUtility::PackagePathToAssetsPath(assets[i].packagePath),
                       assets[i].type, assets[i].bytes);
            w.info.assets.push_back(assets[i].packagePath);
        }
        w.plain = writer.ToBytes();
        w.info.hash = vanto::Hash128::OfBundleFile(w.plain).ToString();
        std::string stored = result.hashSuffixes ? HashSuffixed(name, w.info.hash) : name;
        w.info.storedName = GameConfig::GetDecryptAssetBundleName(stored);
        work.emplace(name, std::move(w));
    }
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
        Work w;
        w.plain = writer.ToBytes();
        w.info.logicalName = kPathMapBundle;
        w.info.hash = vanto::Hash128::OfBundleFile(w.plain).ToString();
        w.info.storedName = GameConfig::GetDecryptAssetBundleName(
            result.hashSuffixes ? HashSuffixed(kPathMapBundle, w.info.hash) : kPathMapBundle);
        w.info.assets.push_back(kPathMapFile);
        work.emplace(std::string("\x7f") + kPathMapBundle, std::move(w));  // sorts last
    }

    const fs::path out = options.outDir;
    std::set<std::string> storedNames;
    vanto::ManifestWriter manifest;
    std::string sizes;
    for (auto& [key, w] : work) {
        BuiltBundle& info = w.info;
        if (!storedNames.insert(info.storedName).second)
            Fail("two bundles are stored as \"" + info.storedName + "\"");
        info.size = w.plain.size();
        manifest.Add(info.storedName, *vanto::Hash128::Parse(info.hash), info.dependencies);
        sizes += info.storedName + "," + vanto::text::ToText((info.size + 1023) / 1024) + "\n";
        if (result.scrambled) AESTool::XorInPlace(w.plain, settings.CipherKeyByte());
        WriteBytes(out / info.storedName, w.plain);
        result.bundles.push_back(info);
    }
    // The manifest bundle is never scrambled: the hot update opens it as it arrives.
    vanto::BundleWriter manifestBundle;
    manifestBundle.Add(vanto::kManifestAssetName, vanto::AssetType::Manifest, manifest.ToBytes());
    WriteBytes(out / BuildUtils::AssetBundlesName, manifestBundle.ToBytes());
    WriteText(out / BuildUtils::AssetBundlesSizeFileName, sizes);
    return result;
}

namespace {

bool IsVersion(const std::string& v) {
    const auto parts = vanto::text::Split(v, '.');
    if (parts.size() != 3) return false;
    for (const auto& p : parts)
        if (p.empty() || !std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
    return true;
}

bool IsHostPort(const std::string& v) {
    const size_t colon = v.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == v.size()) return false;
    const std::string port = v.substr(colon + 1);
    if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        port.size() > 5)
        return false;
    const int n = std::stoi(port);
    if (n < 1 || n > 65535) return false;
    const std::string host = v.substr(0, colon);
    return host.find_first_of("/?#@ ") == std::string::npos;
}

std::shared_ptr<vanto::AssetBundleManifest> ReadManifest(const fs::path& file) {
    std::string reason;
    auto bundle = vanto::AssetBundle::LoadFromFile(file.string(), &reason);
    if (!bundle) Fail("\"" + file.string() + "\" is not a manifest bundle: " + reason);
    auto manifest = std::dynamic_pointer_cast<vanto::AssetBundleManifest>(
        bundle->LoadAsset(vanto::kManifestAssetName, vanto::AssetType::Manifest));
    bundle->Unload(false);
    if (!manifest) Fail("\"" + file.string() + "\" holds no build manifest");
    return manifest;
}

void CopyFile(const fs::path& from, const fs::path& to) {
    WriteBytes(to, ReadBytes(from));
}

}  // namespace

void Stage(const StageOptions& o) {
    const fs::path build = o.buildDir;
    if (!fs::is_directory(build)) Fail("build folder \"" + o.buildDir + "\" does not exist");
    const fs::path manifestFile = build / BuildUtils::AssetBundlesName;
    if (!fs::is_regular_file(manifestFile))
        Fail("build folder \"" + o.buildDir + "\" has no manifest bundle \"AssetBundles\"");
    ChannelOrFail(o.channel);
    if (!IsVersion(o.appVersion))
        Fail("bad app version \"" + o.appVersion + "\" (expected major.minor.patch)");
    if (!IsVersion(o.resVersion))
        Fail("bad resource version \"" + o.resVersion + "\" (expected major.minor.patch)");
    if (o.dontAbDir && !fs::is_directory(*o.dontAbDir))
        Fail("DontAB folder \"" + *o.dontAbDir + "\" does not exist");
    if (o.updateHost && !IsHostPort(*o.updateHost))
        Fail("bad update host \"" + *o.updateHost + "\" (expected HOST:PORT)");
    if (o.updateHost && !o.settingsFile) Fail("--update-host needs --settings");
    if (o.streamingDir.empty()) Fail("no packaged resources folder given");

    std::string settingsText;
    if (o.settingsFile) {
        const Bytes raw = ReadBytes(*o.settingsFile);
        settingsText.assign(raw.begin(), raw.end());
        if (o.updateHost) {
            nlohmann::ordered_json doc;
            try {
                doc = nlohmann::ordered_json::parse(settingsText);
            } catch (const std::exception&) {
                Fail("settings file \"" + *o.settingsFile + "\" is not valid JSON");
            }
            for (int g = 1; g <= BuildSettings::kUpdateHostGroups; ++g)
                doc["updateHosts"][std::to_string(g)] = *o.updateHost;
            for (const char* e : {"A", "B", "C"}) doc["hotUpdateEndpoints"][e] = *o.updateHost;
            settingsText = doc.dump(2) + "\n";
        }
        try {
            BuildSettings::FromJsonText(settingsText, *o.settingsFile);
        } catch (const std::exception& e) {
            Fail(e.what());
        }
    }

    const fs::path bundles = fs::path(o.streamingDir) / BuildUtils::AssetBundlesName;
    const auto manifest = ReadManifest(manifestFile);
    for (const auto& name : manifest->GetAllAssetBundles()) {
        const fs::path from = build / name;
        if (!fs::is_regular_file(from))
            Fail("bundle \"" + name + "\" of the manifest is missing in the build folder");
        CopyFile(from, bundles / name);
    }
    CopyFile(manifestFile, bundles / BuildUtils::AssetBundlesName);
    WriteText(bundles / BuildUtils::ChannelNameFileName, o.channel);
    WriteText(bundles / BuildUtils::AppVersionFileName, o.appVersion);
    WriteText(bundles / BuildUtils::ResVersionFileName, o.resVersion);
    if (o.serverUrl) WriteText(bundles / "AssetBundleServerUrl.txt", *o.serverUrl);
    if (o.settingsFile) WriteText(bundles / "zelua_settings.json", settingsText);
    if (o.dontAbDir) {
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
           "                     [--sign-key FILE] [--force]\n"
           "  zelua-pack keygen [KEY_FILE]\n"
           "  zelua-pack new DIR\n"
           "  zelua-pack check DIR\n"
           "See docs/pack.md.\n";
}

int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        (args.empty() ? err : out) << Usage();
        return args.empty() ? 2 : 0;
    }
    const std::string command = args[0];
    std::vector<std::string> positional;
    std::map<std::string, std::string> flags;
    std::set<std::string> known;
    if (command == "build")
        known = {"--channel", "--rules", "--settings"};
    else if (command == "stage")
        known = {"--channel", "--app-version", "--res-version", "--server-url", "--dont-ab", "--settings",
                 "--update-host"};
    else if (command == "publish")
        known = {"--channel",    "--app-version",    "--res-version", "--base-url",
                 "--apk",        "--notice-version", "--notice-url",  "--sign-key"};
    auto usageError = [&](const std::string& message) {
        err << "zelua-pack: " << message << "\n\n" << Usage();
        return 2;
    };
    if (command != "build" && command != "stage" && command != "publish" && command != "keygen")
        return usageError("unknown command \"" + command + "\"");
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--force" && command == "publish") {
            if (flags.contains(a)) return usageError("option " + a + " given twice");
            flags[a] = "";
        } else if (a.rfind("--", 0) == 0) {
            if (!known.contains(a)) return usageError("unknown option \"" + a + "\" for " + command);
            if (i + 1 >= args.size()) return usageError("option " + a + " needs a value");
            if (flags.contains(a)) return usageError("option " + a + " given twice");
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
            out << KeyGen(file) << "\n";
            err << "zelua-pack: private key written to " << file
                << "; the line above is the settings' manifestVerificationKey\n";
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
            Publish({positional[0], positional[1], *opt("--channel"), *opt("--app-version"), *opt("--res-version"),
                     *opt("--base-url"), opt("--apk"), opt("--notice-version"), opt("--notice-url"),
                     opt("--sign-key"), opt("--force").has_value()});
            out << "published " << positional[0] << " into " << positional[1] << "\n";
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

PKey ReadPrivateKey(const std::string& file) {
    const Bytes pem = ReadBytes(file);
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                  &BIO_free);
    PKey key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr, &EVP_PKEY_free);
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519)
        Fail("\"" + file + "\" is not an Ed25519 private key made by zelua-pack keygen");
    return key;
}

std::string WithSlash(std::string url) {
    if (url.empty() || url.back() != '/') url += '/';
    return url;
}

}  // namespace

std::string KeyGen(const std::string& privateKeyFile) {
    if (fs::exists(privateKeyFile)) Fail("\"" + privateKeyFile + "\" exists already; a key is never overwritten");
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                   &EVP_PKEY_CTX_free);
    EVP_PKEY* raw = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &raw) != 1)
        Fail("cannot make an Ed25519 key");
    PKey key(raw, &EVP_PKEY_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        Fail("cannot write the private key");
    char* data = nullptr;
    const long len = BIO_get_mem_data(bio.get(), &data);
    WriteBytes(privateKeyFile, std::span(reinterpret_cast<const std::uint8_t*>(data), static_cast<size_t>(len)));
    fs::permissions(privateKeyFile, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    std::uint8_t pub[32];
    size_t pubLen = sizeof pub;
    if (EVP_PKEY_get_raw_public_key(key.get(), pub, &pubLen) != 1 || pubLen != 32) Fail("cannot read the public key");
    return vanto::crypto::Base64Encode(std::span<const std::uint8_t>(pub, pubLen));
}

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
    // Clients take only a newer resource version: publishing an older or equal one would leave every
    // installed client on its old bundles while the tree says otherwise.
    if (const fs::path held = bundles / BuildUtils::ResVersionFileName; !o.force && fs::is_regular_file(held)) {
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
    const Bytes manifestBytes = ReadBytes(manifestFile);
    const fs::path sigFile = bundles / "AssetBundles.sig";
    // The signature is written before the manifest it signs, so a client never sees a new manifest
    // beside a stale signature while a publish is under way.
    if (o.signKeyFile)
        WriteText(sigFile, SignBytes(*o.signKeyFile, manifestBytes));
    else
        fs::remove(sigFile);
    WriteBytes(bundles / BuildUtils::AssetBundlesName, manifestBytes);
    WriteText(bundles / BuildUtils::AppVersionFileName, o.appVersion);
    WriteText(bundles / BuildUtils::ResVersionFileName, o.resVersion);

    std::optional<std::string> apkName;
    if (o.apkFile) {
        apkName = fs::path(*o.apkFile).filename().string();
        CopyFile(*o.apkFile, root / *apkName);
    }

    // The channel's update name, as the client derives it from its server type.
    std::string updateName;
    {
        ConfigScope scope(GameConfig::m_eServerType, BuildSettings::Current());
        GameConfig::SetServerType(channel);
        updateName = GameConfig::sChanneUpdateName();
    }
    const fs::path listFile = root / "NewCorvix" / "GameUpdateConf.json";
    nlohmann::ordered_json list = nlohmann::ordered_json::object();
    if (fs::is_regular_file(listFile)) {
        const Bytes old = ReadBytes(listFile);
        list = nlohmann::ordered_json::parse(old.begin(), old.end(), nullptr, false);
        if (!list.is_object()) Fail("existing URL list \"" + listFile.string() + "\" is not a JSON object");
    }
    const std::string base = WithSlash(o.baseUrl);
    for (const char* suffix : {"_Android", "_Android_WhiteList"}) {
        list["res_url_" + updateName + suffix] = base + "AssetBundles/";
        if (apkName) list["apk_url_" + updateName + suffix] = base + *apkName;
    }
    list["new_Apk_version"] = o.appVersion;
    list["res_version"] = o.resVersion;
    if (o.noticeVersion) list["notice_version"] = *o.noticeVersion;
    if (o.noticeUrl) list["notice_url"] = *o.noticeUrl;
    WriteText(listFile, list.dump(2) + "\n");
}

}  // namespace zelua::pack
