// zelua-pack publish: a build laid out as the resource server's tree, with the channel's URL list.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "pack/ClientConfig.h"
#include "pack/Files.h"
#include "pack/History.h"
#include "pack/Pack.h"
#include "pack/Releases.h"
#include "zelua/crypto/AESTool.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "zelua/config/BuildUtils.h"

using zelua::config::BuildUtils;

namespace zelua::pack {

namespace fs = std::filesystem;
using NSGameConfig::GameConfig;
using zelua::config::BuildSettings;

namespace {

std::optional<std::string> SignKeyFromEnvironment() {
    const char* v = std::getenv("ZELUA_SIGN_KEY");
    return v && *v ? std::optional<std::string>(v) : std::nullopt;
}

std::string WithSlash(std::string url) {
    if (url.empty() || url.back() != '/') url += '/';
    return url;
}

void CheckOptions(const PublishOptions& o) {
    if (o.fromRelease && !IsVersion(*o.fromRelease))
        Fail("bad release \"" + *o.fromRelease + "\" (expected major.minor.patch)");
    if (o.rollout && (*o.rollout < 0 || *o.rollout > 100)) Fail("--rollout takes a share from 0 to 100");
    if (!o.fromRelease && !fs::is_regular_file(fs::path(o.buildDir) / BuildUtils::AssetBundlesName))
        Fail("build folder \"" + o.buildDir + "\" has no manifest bundle \"AssetBundles\"");
    ChannelOrFail(o.channel);
    if (!IsVersion(o.appVersion)) Fail("bad app version \"" + o.appVersion + "\" (expected major.minor.patch)");
    if (!IsVersion(o.resVersion)) Fail("bad resource version \"" + o.resVersion + "\" (expected major.minor.patch)");
    if (o.noticeVersion && !IsVersion(*o.noticeVersion))
        Fail("bad notice version \"" + *o.noticeVersion + "\" (expected major.minor.patch)");
    if (o.baseUrl.empty()) Fail("no base URL given");
    if (o.apkFile && !fs::is_regular_file(*o.apkFile)) Fail("package file \"" + *o.apkFile + "\" does not exist");
    if (o.serverRoot.empty()) Fail("no server folder given");
    if (o.patchDepth < 0) Fail("the patch depth cannot be negative");
    if (o.keepReleases < 0) Fail("the number of kept releases cannot be negative");
}

// Clients built with a verification key refuse an unsigned or wrongly signed manifest: such a publish
// would strand every one of them, so it is refused here.
void CheckSigning(const PublishOptions& o) {
    if (!o.settingsFile) return;
    const std::string required = SettingsFor(o.settingsFile).ManifestVerificationKey();
    const std::optional<std::string> key = o.signKeyFile ? o.signKeyFile : SignKeyFromEnvironment();
    if (!required.empty() && !key)
        Fail("the settings carry a manifestVerificationKey, so the manifest must be signed: give --sign-key "
             "or set ZELUA_SIGN_KEY");
    if (!required.empty() && PublicKeyOf(*key) != required)
        Fail("the signing key \"" + *key + "\" does not match the settings' manifestVerificationKey");
}

std::optional<std::string> HeldVersion(const fs::path& bundles) {
    const fs::path held = bundles / BuildUtils::ResVersionFileName;
    if (!fs::is_regular_file(held)) return std::nullopt;
    const Bytes raw = ReadBytes(held);
    return std::string(raw.begin(), raw.end());
}

// Clients take only a newer resource version: publishing an older or equal one would leave every
// installed client on its old bundles while the tree says otherwise.
void CheckNewer(const PublishOptions& o, const fs::path& bundles) {
    const std::optional<std::string> current = HeldVersion(bundles);
    if (!o.force && current && BuildUtils::CheckIsNewVersion(*current, o.resVersion, false) == 0)
        Fail("resource version " + o.resVersion + " is not newer than the published " + *current +
             " (--force publishes it anyway)");
    if (o.rollout && *o.rollout < 100 && !current)
        Fail("a release for a share of the devices needs a full release published before it");
    CheckRolloutChange(bundles, o.resVersion, o.rollout.value_or(100), o.force);
}

// Patches work on plain bytes, so scrambled bundles need the key.
PatchReport WriteReleasePatches(const PublishOptions& o, const ReleaseFiles& files, const KeptRelease& kept,
                                const fs::path& bundles, PublishResult& result) {
    std::map<std::string, const ReleaseFiles::Bundle*> byName;
    bool scrambled = false;
    for (const ReleaseFiles::Bundle& b : files.bundles) {
        byName[b.name] = &b;
        scrambled = scrambled || TravelsScrambled(b);
    }
    const std::uint8_t key = SettingsFor(o.settingsFile).CipherKeyByte();
    if (scrambled && key == 0) {
        RemovePatches(bundles);
        result.noPatches = "the bundles are scrambled and no settings with resourceCipher.keyByte were given "
                           "(--settings), so no patches were written";
        return {};
    }
    const std::optional<std::uint8_t> xorKey = scrambled ? std::optional<std::uint8_t>(key) : std::nullopt;
    PatchTarget target{&kept, bundles, [&](const std::string& name) { return PlainBundleOf(*byName.at(name), xorKey); },
                       [&](const std::string& name) { return TravelsScrambled(*byName.at(name)); }, xorKey};
    return WritePatches(o.serverRoot, target, o.patchDepth);
}

// The signature goes before the manifest it signs, so a client never sees a new manifest beside a
// stale signature while a publish is under way.
void WriteManifestAndVersions(const PublishOptions& o, const ReleaseFiles& files,
                              const std::optional<std::string>& signature) {
    const fs::path bundles = fs::path(o.serverRoot) / BuildUtils::AssetBundlesName;
    // The manifest and the size list are fetched whole on every update: each also goes compressed.
    WriteBytesWithGzip(bundles / BuildUtils::AssetBundlesSizeFileName, ReadBytes(files.sizeList));
    if (signature)
        WriteText(bundles / "AssetBundles.sig", *signature);
    else
        fs::remove(bundles / "AssetBundles.sig");
    WriteBytesWithGzip(bundles / BuildUtils::AssetBundlesName, ReadBytes(files.manifest));
    WriteText(bundles / BuildUtils::AppVersionFileName, o.appVersion);
    WriteText(bundles / BuildUtils::ResVersionFileName, o.resVersion);
}

void WriteUrlList(const PublishOptions& o) {
    const fs::path root = o.serverRoot;
    std::optional<std::string> apkName;
    if (o.apkFile) {
        apkName = fs::path(*o.apkFile).filename().string();
        CopyFile(*o.apkFile, root / *apkName);
    }
    // The channel's update name, as the client derives it from its server type.
    std::string updateName;
    {
        ConfigScope scope(GameConfig::m_eServerType, BuildSettings::Current());
        GameConfig::SetServerType(ChannelOrFail(o.channel));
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

// What rollouts, republishing and patches still need: the releases kept for republishing (at least the
// patch bases), the full release in force and the staged one.
void Prune(const PublishOptions& o, const fs::path& bundles) {
    std::set<std::string> also;
    if (auto held = HeldVersion(bundles)) also.insert(*held);
    if (auto staged = StagedVersion(bundles)) also.insert(*staged);
    PruneHistory(o.serverRoot,
                 VersionsToKeep(o.serverRoot, o.resVersion, std::max(o.patchDepth, o.keepReleases), also));
}

}  // namespace

PublishResult Publish(const PublishOptions& o) {
    CheckOptions(o);
    CheckSigning(o);
    const fs::path root = o.serverRoot;
    const fs::path bundles = root / BuildUtils::AssetBundlesName;
    CheckNewer(o, bundles);
    MigrateReleaseFolders(root);

    const ReleaseFiles files = o.fromRelease ? KeptReleaseFiles(root, *o.fromRelease) : BuildReleaseFiles(o.buildDir);
    const std::optional<std::string> signKey = o.signKeyFile ? o.signKeyFile : SignKeyFromEnvironment();
    const std::optional<std::string> signature =
        signKey ? std::optional<std::string>(SignBytes(*signKey, ReadBytes(files.manifest))) : std::nullopt;
    const KeptRelease kept = KeepRelease(root, files, o.resVersion, signature);
    PublishResult result;
    const bool staged = o.rollout && *o.rollout < 100;
    // A staged release is served from its own folder, with its own patches.
    const fs::path served = staged ? StagedFolder(root, o.resVersion) : bundles;
    if (staged)
        ServeStaged(root, kept);
    else
        ServeBundles(root, kept, bundles);
    const PatchReport report = WriteReleasePatches(o, files, kept, served, result);
    result.patches = report.written;
    result.patchesTooLarge = report.tooLarge;
    result.patchBytes = report.bytes;
    if (staged) {
        WriteRollout(bundles, o.resVersion, *o.rollout);
        Prune(o, bundles);
        return result;
    }
    WriteManifestAndVersions(o, files, signature);
    EndRolloutUpTo(bundles, o.resVersion);
    DropUnstagedFolders(root);
    WriteUrlList(o);
    Prune(o, bundles);
    return result;
}

}  // namespace zelua::pack
