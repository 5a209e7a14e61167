// zelua-pack stage: a build laid out as the packaged resources folder of an app.
#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "pack/ClientConfig.h"
#include "pack/Files.h"
#include "pack/Pack.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "zelua/config/BuildUtils.h"

using zelua::config::BuildUtils;

namespace zelua::pack {

namespace fs = std::filesystem;
using zelua::config::BuildSettings;

namespace {

// Splits at the last colon and wants text on both sides, so "cdn:8080" passes while ":80", "cdn:"
// and "cdn" fail.
bool IsHostPort(const std::string& v) {
    const size_t colon = v.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == v.size()) return false;
    const std::string port = v.substr(colon + 1);
    // Both checks must come before std::stoi: digits alone keep it from throwing on other text,
    // and five digits at most (99999) cannot overflow an int.
    if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        port.size() > 5)
        return false;
    // The length check still lets "70000" and "0" through; the range check here turns them down.
    const int n = std::stoi(port);
    if (n < 1 || n > 65535) return false;
    const std::string host = v.substr(0, colon);
    return host.find_first_of("/?#@ ") == std::string::npos;
}

}  // namespace

// The options and the settings text are checked before the first file is written, so a bad option
// leaves the target folder as it was.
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
    // The host is only ever written into the settings text, so without a settings file it would
    // have no effect.
    if (o.updateHost && !o.settingsFile) Fail("--update-host needs --settings");
    if (o.streamingDir.empty()) Fail("no packaged resources folder given");

    std::string settingsText;
    if (o.settingsFile) {
        const Bytes raw = ReadBytes(*o.settingsFile);
        settingsText.assign(raw.begin(), raw.end());
        // Without an update host the settings text goes out as it was read. With one it is parsed
        // and dumped again, and ordered_json keeps the keys in the order of the file.
        if (o.updateHost) {
            nlohmann::ordered_json doc;
            try {
                doc = nlohmann::ordered_json::parse(settingsText);
            } catch (const std::exception&) {
                Fail("settings file \"" + *o.settingsFile + "\" is not valid JSON");
            }
            // Group keys are the strings "1" up to and including kUpdateHostGroups; each one gets
            // the same host, replacing what the file had.
            for (int g = 1; g <= BuildSettings::kUpdateHostGroups; ++g)
                doc["updateHosts"][std::to_string(g)] = *o.updateHost;
            for (const char* e : {"A", "B", "C"}) doc["hotUpdateEndpoints"][e] = *o.updateHost;
            settingsText = doc.dump(2) + "\n";
        }
        // Checks the text after the hosts are put in, so the text that passes is the very text
        // written below.
        if (auto checked = BuildSettings::FromJsonText(settingsText, *o.settingsFile); !checked)
            Fail(checked.reason());
    }

    const fs::path bundles = fs::path(o.streamingDir) / BuildUtils::AssetBundlesName;
    const auto manifest = ReadManifest(manifestFile);
    // The manifest decides what is copied: a file in the build folder that it does not list stays
    // behind.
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
        // The path relative to the source keeps subfolders: a/b.txt lands in DontAB/a/b.txt. Only
        // regular files are copied, so an empty folder leaves no trace.
        for (auto it = fs::recursive_directory_iterator(src); it != fs::recursive_directory_iterator(); ++it)
            if (it->is_regular_file())
                CopyFile(it->path(), fs::path(o.streamingDir) / "DontAB" / fs::relative(it->path(), src));
    }
}

}  // namespace zelua::pack
