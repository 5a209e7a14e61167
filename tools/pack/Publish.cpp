// zelua-pack publish: a build laid out as the resource server's tree, with the channel's URL list.
#include <cstdlib>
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

}  // namespace

PublishResult Publish(const PublishOptions& options) {
    PublishResult result;
    PublishOptions o = options;
    if (o.fromRelease) {
        if (!IsVersion(*o.fromRelease)) Fail("bad release \"" + *o.fromRelease + "\" (expected major.minor.patch)");
        o.buildDir = ReleaseFolder(o.serverRoot, *o.fromRelease).string();
        if (!fs::is_directory(o.buildDir))
            Fail("release " + *o.fromRelease + " is not kept in \"" + o.serverRoot + "\"");
    }
    if (o.rollout && (*o.rollout < 0 || *o.rollout > 100)) Fail("--rollout takes a share from 0 to 100");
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
        const Bytes raw = ReadBytes(held);
        const std::string current(raw.begin(), raw.end());
        if (BuildUtils::CheckIsNewVersion(current, o.resVersion, false) == 0)
            Fail("resource version " + o.resVersion + " is not newer than the published " + current +
                 " (--force publishes it anyway)");
    }
    const bool staged = o.rollout && *o.rollout < 100;
    if (staged && !fs::is_regular_file(bundles / BuildUtils::ResVersionFileName))
        Fail("a release for a share of the devices needs a full release published before it");
    CheckRolloutChange(bundles, o.resVersion, o.rollout.value_or(100), o.force);

    // Every release is kept whole under its version, so that two can be served at once and an earlier
    // one can be published again.
    const fs::path release = ReleaseFolder(o.serverRoot, o.resVersion);
    KeepRelease(build, release);
    if (const std::optional<std::string> key = o.signKeyFile ? o.signKeyFile : SignKeyFromEnvironment())
        WriteText(release / "AssetBundles.sig", SignBytes(*key, ReadBytes(release / BuildUtils::AssetBundlesName)));
    if (staged) {
        WriteRollout(bundles, o.resVersion, *o.rollout);
        return result;
    }

    if (o.patchDepth < 0) Fail("the patch depth cannot be negative");
    const auto manifest = ReadManifest(manifestFile);
    bool scrambled = false;
    for (const auto& name : manifest->GetAllAssetBundles()) {
        const fs::path from = build / name;
        if (!fs::is_regular_file(from)) Fail("bundle \"" + name + "\" of the manifest is missing in the build folder");
        const fs::path packed = build / kCompressedFolder / name;
        CopyFile(fs::is_regular_file(packed) ? packed : from, bundles / name);
        if (!scrambled) {
            std::ifstream in(from, std::ios::binary);
            std::uint8_t head[8] = {};
            in.read(reinterpret_cast<char*>(head), sizeof head);
            scrambled = !crypto::AESTool::IsPlain({head, static_cast<size_t>(in.gcount())});
        }
    }
    const fs::path sizes = build / BuildUtils::AssetBundlesSizeFileName;
    if (!fs::is_regular_file(sizes)) Fail("build folder \"" + o.buildDir + "\" has no size list");
    // The manifest and the size list are fetched whole on every update: each also goes compressed.
    WriteBytesWithGzip(bundles / BuildUtils::AssetBundlesSizeFileName, ReadBytes(sizes));
    // Patches and the history they come from work on plain bytes, so scrambled bundles need the key.
    const std::uint8_t key = SettingsFor(o.settingsFile).CipherKeyByte();
    if (!scrambled || key != 0) {
        const PatchReport report = UpdateHistory(root, build, bundles, *manifest, o.resVersion, o.patchDepth,
                                                 scrambled ? std::optional<std::uint8_t>(key) : std::nullopt);
        result.patches = report.written;
        result.patchesTooLarge = report.tooLarge;
        result.patchBytes = report.bytes;
    } else {
        fs::remove(bundles / kPatchIndexName);
        result.noPatches = "the bundles are scrambled and no settings with resourceCipher.keyByte were given "
                           "(--settings), so no patches or history were written";
    }
    const Bytes manifestBytes = ReadBytes(manifestFile);
    const fs::path sigFile = bundles / "AssetBundles.sig";
    const std::optional<std::string> signKey = o.signKeyFile ? o.signKeyFile : SignKeyFromEnvironment();
    // The signature is written before the manifest it signs, so a client never sees a new manifest
    // beside a stale signature while a publish is under way.
    if (signKey)
        WriteText(sigFile, SignBytes(*signKey, manifestBytes));
    else
        fs::remove(sigFile);
    WriteBytesWithGzip(bundles / BuildUtils::AssetBundlesName, manifestBytes);
    WriteText(bundles / BuildUtils::AppVersionFileName, o.appVersion);
    WriteText(bundles / BuildUtils::ResVersionFileName, o.resVersion);
    EndRolloutUpTo(bundles, o.resVersion);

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
    return result;
}

}  // namespace zelua::pack
