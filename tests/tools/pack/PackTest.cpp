// zelua-pack: deterministic builds, names and scrambling per channel, staging, and refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "pack/Pack.h"
#include "support/Files.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/ToolPaths.h"
#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/config/GameConfig.h"
#include "zelua/crypto/AESTool.h"

namespace zelua_test {
namespace {

namespace fs = std::filesystem;
using zelua::config::BuildSettings;
using zelua::crypto::AESTool;

// Builds a small fixture package and the sample game for several channels and checks the result
// file by file, first through the library, then through the command line. BuildInto calls the
// packer directly, RunPack runs the program's Main inside the test and collects its error text,
// and RunProcess starts the real program where its exit code, warnings or memory use matter. Where
// a channel scrambles its bundles, the tests undo that with the settings' key byte before they
// hash or load them. Output goes to a temporary folder per test.
const std::string kFixture = std::string(ZELUA_FIXTURES_DIR) + "/pack-basic";
const std::string kGame = std::string(ZELUA_SAMPLES_DIR) + "/game";

// Reads a whole folder into relative path and contents, so two builds can be compared with a
// single ==. Paths use forward slashes on any platform, and empty folders do not show up.
std::map<std::string, std::string> Tree(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            files[fs::relative(e.path(), dir).generic_string()] = ReadFile(e.path().string());
    return files;
}

// Runs in the test's own process. The normal output is dropped, and `err` is replaced on each
// call, so it holds the last run's errors alone.
int RunPack(std::vector<std::string> args, std::string& err) {
    std::ostringstream out, errs;
    int code = zelua::pack::Main(args, out, errs);
    err = errs.str();
    return code;
}

class PackTest : public ::testing::Test {
  protected:
    TempDir dir_;
    // The output name is relative to the temporary folder. Options that are not listed here keep
    // their defaults.
    zelua::pack::BuildResult BuildInto(const std::string& out, const std::string& channel) {
        return zelua::pack::Build(
            {kFixture + "/AssetsPackage", dir_ / out, channel, kFixture + "/rules.json", kSettings});
    }
};

TEST_F(PackTest, BuildsAreIdenticalTwiceAndFollowTheChannel) {
    const auto settings = BuildSettings::LoadFile(kSettings).value();
    // The three channels cover the three ways of naming that are told apart at the end of the
    // loop: plain names, a content hash as suffix, and hashed names.
    for (const char* channel : {"OnlineVomu", "OnlineWeChatVomu", "OnlineEnglish"}) {
        SCOPED_TRACE(channel);
        const auto r = BuildInto(std::string("a-") + channel, channel);
        BuildInto(std::string("b-") + channel, channel);
        // The comparison takes in everything a build writes, including the manifest and the size
        // list, so an order or a time that varied between runs would show up here.
        const auto a = Tree(dir_ / (std::string("a-") + channel));
        EXPECT_EQ(a, Tree(dir_ / (std::string("b-") + channel)));

        // Logical names are the same on each channel while stored names vary, so lookups go by the
        // logical one. The pointers refer into `r.bundles`, which must stay unchanged while they
        // are used.
        std::map<std::string, const zelua::pack::BuiltBundle*> byLogical;
        for (const auto& b : r.bundles) byLogical[b.logicalName] = &b;
        ASSERT_EQ(byLogical.size(), 5u);  // config, lua, ui/common, ui/main and the path map
        // Lua sources are listed with .bytes added to their name, in sorted order.
        EXPECT_EQ(byLogical["lua.assetbundle"]->assets,
                  (std::vector<std::string>{"Lua/App/Common.lua.bytes", "Lua/App/GameMain.lua.bytes"}));
        // Dependencies are given as stored names, the ones under which the files can be found on
        // this channel.
        EXPECT_EQ(byLogical["ui/main.assetbundle"]->dependencies,
                  std::vector<std::string>{byLogical["ui/common.assetbundle"]->storedName});

        // The manifest bundle is plain and lists stored names; bundle files are scrambled per channel.
        std::string sizes;
        auto bundle =
            vanto::AssetBundle::LoadFromFile(dir_ / (std::string("a-") + channel + "/AssetBundles")).value_or(nullptr);
        ASSERT_NE(bundle, nullptr);
        auto manifest = std::dynamic_pointer_cast<vanto::AssetBundleManifest>(
            bundle->LoadAsset(vanto::kManifestAssetName, vanto::AssetType::Manifest));
        ASSERT_NE(manifest, nullptr);
        // The order of `r.bundles` matters: `sizes` is put together in it and must equal the size
        // list as exact text.
        for (const auto& b : r.bundles) {
            std::string bytes = a.at(b.storedName);
            std::vector<uint8_t> plain(bytes.begin(), bytes.end());
            EXPECT_EQ(AESTool::IsPlain(plain), !r.scrambled) << b.storedName;
            // XOR with the same byte restores the content. It has to come after the IsPlain check,
            // which looks at the bytes as stored, and before hashing.
            if (r.scrambled) AESTool::XorInPlace(plain, settings.CipherKeyByte());
            // The manifest's hash covers the plain content, so the same bundle has the same hash
            // whether or not the channel scrambles it.
            EXPECT_EQ(manifest->GetAssetBundleHash(b.storedName), vanto::Hash128::OfBundleFile(plain));
            sizes += b.storedName + "," + std::to_string((bytes.size() + 1023) / 1024) + "\n";
        }
        EXPECT_EQ(a.at("assetbundls_size.bytes"), sizes);
        const std::string& luaName = byLogical["lua.assetbundle"]->storedName;
        if (r.hashedNames) {
            EXPECT_TRUE(luaName.ends_with(settings.NameSuffix(NSGameConfig::ServerType::nOnlineEnglish) +
                                          ".assetbundle"));
            // The path map keeps its readable name even where the other names are hashed.
            EXPECT_EQ(byLogical["assetsmap_bytes.assetbundle"]->storedName, "assetsmap_bytes.assetbundle");
        } else if (r.hashSuffixes) {
            // With a hash of ab12 the file would be lua_ab12.assetbundle.
            EXPECT_EQ(luaName, "lua_" + byLogical["lua.assetbundle"]->hash + ".assetbundle");
        } else {
            EXPECT_EQ(luaName, "lua.assetbundle");
        }
    }
    // The client's naming state is left as it was.
    EXPECT_EQ(NSGameConfig::GameConfig::m_eServerType, NSGameConfig::ServerType::nStabilizeNoSDK);
    // These are static, so a build that left its channel's values here would change the names
    // worked out by whatever runs next in the process.
    EXPECT_TRUE(NSGameConfig::GameConfig::AssetNameMD5Hash.empty());
}

TEST_F(PackTest, StageLaysOutThePackagedResources) {
    BuildInto("build", "OnlineVomu");
    // This folder is no part of the build. It is passed with --dont-ab and must arrive under
    // DontAB as loose files.
    WriteFile(dir_ / "dontab/Tip.json", "{}");
    std::string err;
    ASSERT_EQ(
        RunPack({"stage", dir_ / "build", dir_ / "streaming", "--channel", "OnlineVomu", "--app-version",
                 "1.2.3", "--res-version", "1.2.4", "--server-url", "http://res.example/", "--dont-ab",
                 dir_ / "dontab", "--settings", kSettings, "--update-host", "127.0.0.1:8080"},
                err),
        0)
        << err;
    const auto staged = Tree(dir_ / "streaming");
    // Exact matches: the small text files hold the value alone, with no line end after it.
    EXPECT_EQ(staged.at("AssetBundles/channel_name.bytes"), "OnlineVomu");
    EXPECT_EQ(staged.at("AssetBundles/app_version.bytes"), "1.2.3");
    EXPECT_EQ(staged.at("AssetBundles/res_version.bytes"), "1.2.4");
    EXPECT_EQ(staged.at("AssetBundles/AssetBundleServerUrl.txt"), "http://res.example/");
    EXPECT_EQ(staged.at("DontAB/Tip.json"), "{}");
    for (const char* b : {"AssetBundles/AssetBundles", "AssetBundles/lua.assetbundle",
                          "AssetBundles/ui/main.assetbundle", "AssetBundles/assetsmap_bytes.assetbundle"})
        EXPECT_TRUE(staged.contains(b)) << b;
    // Reading the staged settings through BuildSettings shows that the rewritten file still
    // parses, not just that it contains the host.
    const auto settings =
        BuildSettings::FromJsonText(staged.at("AssetBundles/zelua_settings.json"), "staged").value();
    // Groups count from 1 up to and including kUpdateHostGroups. The one --update-host value
    // replaces the host in all of them and in the three hot update endpoints.
    for (int g = 1; g <= BuildSettings::kUpdateHostGroups; ++g)
        EXPECT_EQ(settings.UpdateHost(g), "127.0.0.1:8080");
    for (auto e : {NSGameConfig::HotUpdateEndpoint::A, NSGameConfig::HotUpdateEndpoint::B,
                   NSGameConfig::HotUpdateEndpoint::C})
        EXPECT_EQ(settings.HotUpdateEndpointText(e), "127.0.0.1:8080");
}

TEST_F(PackTest, BadInputIsRefusedWithAClearMessage) {
    // A good build for the stage cases, so they fail on the option under test and not on a broken
    // input.
    BuildInto("build", "OnlineVomu");
    // A reference cycle between two bundles, and a reference to nothing.
    WriteFile(dir_ / "cycle/A/a.prefab",
              R"({"name": "a", "components": [{"type": "X", "r": {"$ref": "B/b.prefab"}}]})");
    WriteFile(dir_ / "cycle/B/b.prefab",
              R"({"name": "b", "components": [{"type": "X", "r": {"$ref": "A/a.prefab"}}]})");
    WriteFile(dir_ / "unknown/A/a.prefab",
              R"({"name": "a", "components": [{"type": "X", "r": {"$ref": "B/none.png"}}]})");
    // A rules file that parses as JSON but has a packing mode the tool does not know.
    WriteFile(dir_ / "rules-bad.json", R"({"bundles": [{"path": "UI", "pack": "everything"}]})");
    // The build and stage cases all aim at `out`, which is never created by the test itself; the
    // last check depends on that.
    const std::string build = dir_ / "build", assets = kFixture + "/AssetsPackage", out = dir_ / "out";
    // A command line and a part of the error text it must produce.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Some cases also pin down which problem is reported first: with neither a channel nor
    // settings, the channel is named. Without rules, folder A becomes a.assetbundle and B becomes
    // b.assetbundle, which is where the names in the cycle message come from.
    const Case cases[] = {
        {{"build", dir_ / "missing", out, "--channel", "OnlineVomu", "--settings", kSettings},
         "does not exist"},
        {{"build", assets, out, "--channel", "NoSuchChannel", "--settings", kSettings},
         "unknown channel \"NoSuchChannel\""},
        {{"build", assets, out}, "--channel is required"},
        {{"build", assets, out, "--channel", "OnlineVomu", "--rules", dir_ / "rules-bad.json", "--settings",
          kSettings},
         "\"everything\""},
        {{"build", dir_ / "cycle", out, "--channel", "OnlineVomu", "--settings", kSettings},
         "dependency cycle between bundles: a.assetbundle -> b.assetbundle -> a.assetbundle (A/a.prefab "
         "references "
         "B/b.prefab; B/b.prefab references A/a.prefab)"},
        {{"build", dir_ / "unknown", out, "--channel", "OnlineVomu", "--settings", kSettings},
         "template \"A/a.prefab\" references \"B/none.png\", which is not in the package"},
        {{"build", assets, out, "--channel", "OnlineVomu"}, "resourceCipher.keyByte"},
        {{"stage", build, out, "--channel", "OnlineVomu", "--app-version", "1.2", "--res-version", "1.0.0"},
         "bad app version"},
        {{"stage", build, out, "--channel", "OnlineVomu", "--app-version", "1.0.0", "--res-version", "x.0.0"},
         "bad resource version"},
        {{"stage", dir_ / "missing", out, "--channel", "OnlineVomu", "--app-version", "1.0.0",
          "--res-version", "1.0.0"},
         "does not exist"},
        {{"stage", build, out, "--channel", "Nope", "--app-version", "1.0.0", "--res-version", "1.0.0"},
         "unknown channel"},
        {{"stage", build, out, "--channel", "OnlineVomu", "--app-version", "1.0.0", "--res-version", "1.0.0",
          "--settings", kSettings, "--update-host", "localhost"},
         "bad update host"},
        {{"frobnicate"}, "unknown command"},
    };
    for (const auto& c : cases) {
        std::string err;
        // Any code but 0 will do here; the message is what tells the cases apart.
        EXPECT_NE(RunPack(c.args, err), 0) << c.message;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    // A refused command must leave no output folder behind, not even an empty one, so the checks
    // have to run before anything is written.
    EXPECT_FALSE(fs::exists(out));
}

// Links in the package, through the program: one out of the package is refused by name; links to
// folders, loops and dangling links are reported and left out; a file link inside is packed under its
// own path.
TEST_F(PackTest, LinksOutOfThePackageAreRefusedAndDroppedOnesReported) {
    // The sample game, which passes the program's package check.
    const fs::path pkg = dir_ / "pkg";
    fs::copy(kGame + "/AssetsPackage", pkg, fs::copy_options::recursive);
    // Lies beside the package folder. From pkg/Config, "../.." leads through pkg to the temporary
    // folder, so the relative link below reaches this file.
    WriteFile(dir_ / "secret.txt", "secret");
    const std::string out = dir_ / "out";
    auto build = [&] {
        return RunProcess(ZELUA_PACK_PATH, {"build", pkg, out, "--channel", "OnlineWeChatVomu", "--rules",
                                            kGame + "/rules.json", "--settings", kSettings});
    };
    const fs::path common = pkg / "Lua/App/Common";
    ASSERT_TRUE(fs::exists(common / "Main.lua"));
    struct Outside {
        const char* link;
        fs::path target;
    };
    // Three ways of leaving the package: an absolute path to a system file, a relative path that
    // climbs out, and an absolute path to a file that sits right next to it.
    for (const Outside& o : {Outside{"Config/passwd.txt", "/etc/passwd"}, Outside{"Config/up.txt", "../../secret.txt"},
                             Outside{"Config/abs.txt", dir_ / "secret.txt"}}) {
        SCOPED_TRACE(o.link);
        fs::create_symlink(o.target, pkg / o.link);
        const auto r = build();
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(std::string("file link \"") + o.link + "\" points outside the package"),
                  std::string::npos)
            << r.err;
        // Removed before the next round, so that each refusal is about its own link and the final
        // build starts without any of them.
        fs::remove(pkg / o.link);
    }

    // A link's target is resolved from the link's own folder, so the bare name means the Main.lua
    // beside it.
    fs::create_symlink("Main.lua", common / "Alias.lua");
    // Stays inside the package, as it leads from Config to pkg/Lua, but it is a folder link and is
    // dropped for that reason.
    fs::create_directory_symlink("../Lua", pkg / "Config/Folder");
    // A link can be made before its target exists, so the two can point at each other. Both ends
    // of the loop have to be reported.
    fs::create_symlink("loop-b.txt", pkg / "Config/loop-a.txt");
    fs::create_symlink("loop-a.txt", pkg / "Config/loop-b.txt");
    fs::create_symlink("missing.txt", pkg / "Config/dangling.txt");
    const auto r = build();
    // Dropped links are warnings, so the build succeeds; the same run's error output is then
    // searched for all four.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* dropped : {"link \"Config/Folder\" is not packed: it links to a folder",
                                "link \"Config/loop-a.txt\" is not packed: it is part of a link loop",
                                "link \"Config/loop-b.txt\" is not packed: it is part of a link loop",
                                "link \"Config/dangling.txt\" is not packed: its target does not exist"})
        EXPECT_NE(r.err.find(std::string("zelua-pack: warning: ") + dropped), std::string::npos) << r.err;
    // The channel suffixes stored names with the content hash.
    auto stored = [&](const std::string& prefix) {
        // The hash in the name is not known beforehand, so the file is found by what comes before
        // it. The prefix has to fit one bundle alone, because the first match is taken.
        for (const auto& e : fs::directory_iterator(out))
            if (e.path().filename().string().starts_with(prefix)) return e.path().string();
        return std::string();
    };
    auto bundle = vanto::AssetBundle::LoadFromFile(stored("assetsmap_bytes_")).value_or(nullptr);
    ASSERT_NE(bundle, nullptr);
    auto map = bundle->LoadAsset<vanto::TextAsset>("Assets/AssetsPackage/AssetsMap.bytes", vanto::AssetType::Text);
    ASSERT_NE(map, nullptr);
    const std::string lines = map->text();
    // The path map has one line per asset, bundle name then path. The alias has a line of its own
    // beside its target.
    EXPECT_NE(lines.find("lua.assetbundle,Lua/App/Common/Alias.lua.bytes\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("lua.assetbundle,Lua/App/Common/Main.lua.bytes\n"), std::string::npos) << lines;
    // The last entry makes sure that no path in the map climbs out of the package.
    for (const char* absent : {"Folder", "loop", "dangling", ".."}) EXPECT_EQ(lines.find(absent), std::string::npos) << absent;
    auto lua = vanto::AssetBundle::LoadFromFile(stored("lua_")).value_or(nullptr);
    ASSERT_NE(lua, nullptr);
    auto alias =
        lua->LoadAsset<vanto::TextAsset>("Assets/AssetsPackage/Lua/App/Common/Alias.lua.bytes", vanto::AssetType::Text);
    ASSERT_NE(alias, nullptr);
    // The alias holds the target file's contents, not the path the link was made of.
    EXPECT_EQ(alias->text(), ReadFile(kGame + "/AssetsPackage/Lua/App/Common/Main.lua"));
    lua->Unload(true);
    bundle->Unload(true);
}

// A file far larger than the copy buffer goes through build, stage and publish byte for byte, and the
// bundle's recorded hash and size are those of the file written.
TEST_F(PackTest, LargeFilesArePackedWhole) {
    const fs::path pkg = dir_ / "big";
    // 3 MiB plus 12345 is 3158073 bytes. Being odd, it is no multiple of a power-of-two buffer, so
    // the last read is a partial one.
    std::string data(3 * (1 << 20) + 12345, '\0');
    // The byte is taken from bits 13 to 20 of the product, so the pattern repeats after 2 MiB and
    // no sooner. A block that was dropped, doubled or moved by less than that changes the data.
    for (size_t i = 0; i < data.size(); ++i) data[i] = char((i * 2654435761u) >> 13);
    WriteFile(pkg / "Data/blob.bin", data);
    WriteFile(pkg / "Lua/Main.lua", "return 1");
    // One channel stores bundles as they are and the other scrambles them, so both ways of writing
    // are covered.
    for (const char* channel : {"OnlineWeChatVomu", "OnlineVomu"}) {
        SCOPED_TRACE(channel);
        const std::string out = dir_ / (std::string("out-") + channel);
        // With no rules file, the Data folder becomes a bundle of its own, which is looked up as
        // data.assetbundle.
        const auto r = zelua::pack::Build({pkg, out, channel, {}, kSettings});
        const zelua::pack::BuiltBundle* blob = nullptr;
        for (const auto& b : r.bundles)
            if (b.logicalName == "data.assetbundle") blob = &b;
        ASSERT_NE(blob, nullptr);
        std::string bytes = ReadFile(out + "/" + blob->storedName);
        EXPECT_EQ(blob->size, bytes.size());
        std::vector<uint8_t> plain(bytes.begin(), bytes.end());
        if (r.scrambled) AESTool::XorInPlace(plain, BuildSettings::LoadFile(kSettings)->CipherKeyByte());
        EXPECT_EQ(blob->hash, vanto::Hash128::OfBundleFile(plain).ToString());
        // Loaded from the unscrambled bytes in memory, since the file on disk may be scrambled.
        auto bundle = vanto::AssetBundle::LoadFromMemory(plain).value_or(nullptr);
        ASSERT_NE(bundle, nullptr);
        auto asset = bundle->LoadAsset<vanto::TextAsset>("Assets/AssetsPackage/Data/blob.bin", vanto::AssetType::Text);
        ASSERT_NE(asset, nullptr);
        EXPECT_TRUE(asset->text() == data);
        bundle->Unload(true);
        // No temporary file stays behind.
        for (const auto& e : fs::recursive_directory_iterator(out))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
        std::string err;
        ASSERT_EQ(RunPack({"stage", out, dir_ / (std::string("st-") + channel), "--channel", channel, "--app-version",
                           "1.0.0", "--res-version", "1.0.0"},
                          err),
                  0)
            << err;
        // Staging copies the bundle as it was stored, so on the scrambling channel the staged file
        // is scrambled as well.
        EXPECT_TRUE(ReadFile(dir_ / (std::string("st-") + channel) + "/AssetBundles/" + blob->storedName) == bytes);
    }
}

// The program's peak memory for a package with one large file, against a tiny package in the same
// run: a build holding the file whole (or several copies of it) grows by its size or more.
TEST_F(PackTest, PackingALargeFileDoesNotHoldItInMemory) {
    const std::uintmax_t size = 96u << 20;
    // Both packages start from the same sample, so the one difference between the two runs is the
    // large file.
    for (const char* package : {"small", "large"})
        fs::copy(kGame + "/AssetsPackage", dir_ / package, fs::copy_options::recursive);
    WriteFile(dir_ / "large/Data/big.bin", "");
    fs::resize_file(dir_ / "large/Data/big.bin", size);  // sparse: cheap to make and to read
    // Each build is a process of its own, so the peak belongs to it alone, and what any build
    // needs cancels out in the difference. The exit code is checked with EXPECT because ASSERT
    // cannot be used in a lambda that returns a value.
    auto peakKb = [&](const char* package) {
        const auto r = RunProcess(ZELUA_PACK_PATH, {"build", dir_ / package, dir_ / (std::string("out-") + package),
                                                    "--channel", "OnlineVomu", "--settings", kSettings});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.maxRssKb;
    };
    const long small = peakKb("small"), large = peakKb("large");
    // The limit is a quarter of the file: 96 MiB is 98304 kB, so the large build may use up to
    // 24576 kB more than the small one.
    EXPECT_LT(large - small, static_cast<long>(size / 1024 / 4)) << "small " << small << " kB, large " << large << " kB";
    // Proves that the large file was really packed; a build that had skipped it would pass the
    // memory check with ease.
    EXPECT_EQ(fs::file_size(dir_ / "out-large/data.assetbundle") > size, true);
}

}  // namespace
}  // namespace zelua_test
