/*
 * Checks how build settings are read from JSON, what an unusable text reports and how loaded
 * values reach the game configuration. The sample settings file is the common base: it is loaded
 * as it stands, or parsed, edited in memory and passed on as text. Loading gives a Result holding
 * either the settings or a reason, which Loaded and ErrorOf unpack for the tests. The current
 * settings, GameConfig and the packaged path are global, so a test that changes them sets them
 * back at its end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "support/EngineFixture.h"
#include "vanto/core/Application.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/config/ChannelType.h"
#include "zelua/config/GameConfig.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using NSGameConfig::GameConfig;
using NSGameConfig::HotUpdateEndpoint;
using NSGameConfig::ServerType;
using zelua::config::BuildSettings;

std::string SamplePath() {
    return zelua_test::SourceDir() + "/samples/settings/zelua_settings.json";
}

// Input that is wrongly accepted gives "(no error)", which matches no expected message and reads
// clearly in the failure output.
std::string ErrorOf(const vanto::Result<BuildSettings>& r) {
    return r.ok() ? "(no error)" : r.reason();
}

// The settings of a file or text that must load.
BuildSettings Loaded(vanto::Result<BuildSettings> r) {
    // An ASSERT cannot be used in a function that returns a value. The failure is recorded here,
    // and the test goes on with default settings, because value() may be taken only from a good
    // result.
    EXPECT_TRUE(r.ok()) << r.reason();
    return r.ok() ? std::move(r).value() : BuildSettings();
}

TEST(BuildSettings, SampleFileLoadsCompletely) {
    const BuildSettings s = Loaded(BuildSettings::LoadFile(SamplePath()));
    EXPECT_EQ(s.SourceName(), SamplePath());
    // Groups count from 1, and the last one is included.
    for (int g = 1; g <= BuildSettings::kUpdateHostGroups; ++g) {
        const std::string& host = s.UpdateHost(g);
        // The domain depends on the group: 5 gives ".example-game.com", 12 ".example-global.org"
        // and 17 ".example-play.net".
        const char* domain = g == 12   ? ".example-global.org"
                             : g >= 16 ? ".example-play.net"
                                       : ".example-game.com";
        EXPECT_TRUE(host.ends_with(domain)) << g << ": " << host;
    }
    // Numbers on either side of the valid groups give an empty host and no failure.
    EXPECT_EQ(s.UpdateHost(0), "");
    EXPECT_EQ(s.UpdateHost(18), "");
    EXPECT_TRUE(s.HotUpdateEndpointText(HotUpdateEndpoint::A).ends_with(":3001"));
    EXPECT_TRUE(s.HotUpdateEndpointText(HotUpdateEndpoint::B).ends_with(":14001"));
    EXPECT_TRUE(s.HotUpdateEndpointText(HotUpdateEndpoint::C).ends_with(":3001"));
    EXPECT_NE(s.CipherKeyByte(), 0);
    // The lengths fit the preference cipher: a key of 32 characters, and an IV of 16 bytes, which
    // takes 24 characters in Base64.
    EXPECT_EQ(s.CryptoPrefsKey().size(), 32u);
    EXPECT_EQ(s.CryptoPrefsIV().size(), 24u);
    EXPECT_EQ(s.ManifestVerificationKey(), "");
    EXPECT_FALSE(s.DefaultProductName().empty());
    // A server type that hashes bundle names has a suffix of ten characters; the others must have
    // none.
    for (const auto& row : NSGameConfig::ServerTypes::All())
        EXPECT_EQ(s.NameSuffix(row.type).size(), row.useChangeHash ? 10u : 0u) << row.name;
    // These two server types share one suffix, so in the sample file both entries have to change
    // together.
    EXPECT_EQ(s.NameSuffix(ServerType::nOnlinePelor), s.NameSuffix(ServerType::nOnlinePelor2));
    for (const auto& row : GameChannel::ChannelTypes::All())
        EXPECT_FALSE(s.Channel(row.channelClass).bundleId.empty()) << row.channelClass;
    // This channel needs a second bundle id, and it must differ from the first; leaving it out is
    // a load error, as tested below.
    EXPECT_FALSE(s.Channel("OnlineDriskChannel").bundleIdAlt.empty());
    EXPECT_NE(s.Channel("OnlineDriskChannel").bundleIdAlt, s.Channel("OnlineDriskChannel").bundleId);
}

TEST(BuildSettings, CurrentSettingsFeedTheGameConfiguration) {
    // Before anything is set the current settings are empty. This holds only as long as earlier
    // tests leave none behind.
    EXPECT_EQ(BuildSettings::Current().UpdateHost(1), "");
    BuildSettings::SetCurrent(Loaded(BuildSettings::LoadFile(SamplePath())));
    GameConfig::Reset();
    // Chosen after the reset, so that the reset cannot undo it.
    GameConfig::m_eServerType = ServerType::nOnlinePelor;
    // The server type decides which host goes into the address; for this one it is update17 of the
    // sample.
    EXPECT_EQ(GameConfig::sUpdateConfigUrl(),
              "http://update17.example-play.net/NewCorvix/GameUpdateConf.json");
    EXPECT_EQ(GameConfig::sHotUpdateIp(), "update1.example-game.com:3001");
    EXPECT_EQ(GameConfig::sCryptoEnd(), BuildSettings::Current().NameSuffix(ServerType::nOnlinePelor));
    // Both globals go back to their defaults, so the loaded sample does not leak into later tests.
    GameConfig::Reset();
    BuildSettings::SetCurrent(BuildSettings{});
    EXPECT_EQ(BuildSettings::Current().UpdateHost(17), "");
}

TEST(BuildSettings, DefaultPathIsInThePackagedBundleFolder) {
    vanto::Application::set_packagedPath("/pkg/res");
    EXPECT_EQ(BuildSettings::DefaultPath(), "/pkg/res/AssetBundles/zelua_settings.json");
    // The packaged path is global, so it is put back for the tests that follow.
    vanto::Application::Reset();
}

TEST(BuildSettings, MissingFileAndInvalidJson) {
    zelua_test::TempDir dir;
    // Here the folder is missing as well as the file, and the message is still the plain "file not
    // found".
    const std::string absent = dir / "AssetBundles/zelua_settings.json";
    EXPECT_EQ(ErrorOf(BuildSettings::LoadFile(absent)),
              "build settings \"" + absent + "\": file not found");

    const std::string broken = dir / "broken.json";
    // The doubled comma stands on the third line of this text, which is the line the message has
    // to name.
    zelua_test::WriteFile(broken, "{\n  \"updateHosts\": {\n    \"1\": \"a.example.com\",,\n");
    const std::string msg = ErrorOf(BuildSettings::LoadFile(broken));
    EXPECT_TRUE(msg.starts_with("build settings \"" + broken + "\": invalid JSON: ")) << msg;
    EXPECT_NE(msg.find("line 3"), std::string::npos) << msg;

    // The parser's excerpt of the text would quote a secret.
    const std::string leak =
        ErrorOf(BuildSettings::FromJsonText(R"({"cryptoPrefs": {"key": "TOPSECRETVALUE)", "mem"));
    // Only the start is compared, so the wording after it may change as long as it does not quote
    // the text.
    EXPECT_TRUE(leak.starts_with("build settings \"mem\": invalid JSON")) << leak;
    // Searches for part of the value, so that a shortened excerpt is caught too.
    EXPECT_EQ(leak.find("TOPSECRET"), std::string::npos) << leak;

    // A number beyond a double is a settings error like any other, not an escaping parser exception.
    EXPECT_EQ(ErrorOf(BuildSettings::FromJsonText(R"({"keyByte": 1e553})", "mem")),
              "build settings \"mem\": invalid JSON: a number out of range");
}

TEST(BuildSettings, EachInvalidKeyIsNamedByItsPath) {
    std::ifstream in(SamplePath());
    const ordered_json sample = ordered_json::parse(in);
    struct Case {
        // Gets the whole document by reference, so an edit can also replace it, as the last case
        // does with an array.
        std::function<void(ordered_json&)> edit;
        std::string expected;  // after the "build settings "...": " prefix
    };
    // The expected text may stop early; what follows it is left open. The values sit at the edges
    // of the rules: keyByte 0 and 256 are both refused, "short-key!" has 10 characters instead of
    // 32, and "_ABCDEFGHI" has the right length of 10, so it fails for its letters. Unknown keys
    // are errors, which catches a misspelling such as "updateHost".
    const Case cases[] = {
        {[](auto& j) { j["updateHosts"].erase("5"); }, R"(missing key "updateHosts.5")"},
        {[](auto& j) { j.erase("channels"); }, R"(missing key "channels")"},
        {[](auto& j) { j["cryptoPrefs"].erase("iv"); }, R"(missing key "cryptoPrefs.iv")"},
        {[](auto& j) { j["resourceCipher"]["nameSuffixes"].erase("nOnlinePelor005"); },
         R"(missing key "resourceCipher.nameSuffixes.nOnlinePelor005")"},
        {[](auto& j) { j["channels"]["OnlineDriskChannel"].erase("bundleIdAlt"); },
         R"(missing key "channels.OnlineDriskChannel.bundleIdAlt")"},
        {[](auto& j) { j["updateHosts"]["5"] = "http://update5.example.com"; },
         R"(key "updateHosts.5": "http://)"},
        {[](auto& j) { j["updateHosts"]["6"] = "update6.example.com/path"; }, R"(key "updateHosts.6": )"},
        {[](auto& j) { j["updateHosts"]["7"] = "bad_host.example.com"; }, R"(key "updateHosts.7": )"},
        {[](auto& j) { j["updateHosts"]["8"] = "update8.example.com:0"; }, R"(key "updateHosts.8": )"},
        {[](auto& j) { j["updateHosts"]["18"] = "x.example.com"; }, R"(unknown key "updateHosts.18")"},
        {[](auto& j) { j["hotUpdateEndpoints"]["A"] = "update1.example.com"; },
         R"(key "hotUpdateEndpoints.A": "update1.example.com" is not "host:port")"},
        {[](auto& j) { j["resourceCipher"]["keyByte"] = 0; }, R"(key "resourceCipher.keyByte" must be)"},
        {[](auto& j) { j["resourceCipher"]["keyByte"] = 256; }, R"(key "resourceCipher.keyByte" must be)"},
        {[](auto& j) { j["resourceCipher"]["nameSuffixes"]["nOnlineDrisk"] = "_ABCDEFGHI"; },
         R"(key "resourceCipher.nameSuffixes.nOnlineDrisk" must be)"},
        {[](auto& j) { j["resourceCipher"]["nameSuffixes"]["nOnline"] = "_abcdefghi"; },
         R"(key "resourceCipher.nameSuffixes.nOnline": that server type does not hash bundle names)"},
        {[](auto& j) { j["cryptoPrefs"]["key"] = "short-key!"; },
         R"(key "cryptoPrefs.key" must be 32 characters)"},
        {[](auto& j) { j["cryptoPrefs"]["iv"] = "AAAAAAAAAAAAAAAAAAAAAAAA"; },
         R"(key "cryptoPrefs.iv" must be)"},
        {[](auto& j) { j["defaultProductName"] = 5; }, R"(key "defaultProductName" must be a string)"},
        {[](auto& j) { j["channels"]["NoSuchChannel"] = ordered_json::object(); },
         R"(unknown key "channels.NoSuchChannel")"},
        {[](auto& j) { j["updateHost"] = ordered_json::object(); }, R"(unknown key "updateHost")"},
        {[](auto& j) { j["downloadStallSeconds"] = 0; }, R"(key "downloadStallSeconds" must be a number)"},
        {[](auto& j) { j["downloadStallSeconds"] = "30"; }, R"(key "downloadStallSeconds" must be a number)"},
        {[](auto& j) { j["startInstalledAfterFailures"] = 2.5; },
         R"(key "startInstalledAfterFailures" must be a whole number)"},
        {[](auto& j) { j["startInstalledAfterFailures"] = -1; },
         R"(key "startInstalledAfterFailures" must be a whole number)"},
        {[](auto& j) { j = ordered_json::array(); }, "the top level must be a JSON object"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so a message can come only from that case's own edit.
        ordered_json j = sample;
        c.edit(j);
        const std::string msg = ErrorOf(BuildSettings::FromJsonText(j.dump(), "edited.json"));
        EXPECT_TRUE(msg.starts_with("build settings \"edited.json\": " + c.expected)) << msg;
        // Whichever key is at fault, the message must not quote the cipher key of the sample.
        EXPECT_EQ(msg.find(sample["cryptoPrefs"]["key"].get<std::string>()), std::string::npos) << msg;
    }
}

TEST(BuildSettings, DevelopmentHostsAndOptionalKeys) {
    std::ifstream in(SamplePath());
    ordered_json j = ordered_json::parse(in);
    j["updateHosts"]["3"] = "192.168.1.20:8080";
    // The brackets keep the colons of an IPv6 address apart from the one before the port.
    j["updateHosts"]["4"] = "[::1]:8080";
    j["hotUpdateEndpoints"]["B"] = "[fd00::20]:14001";
    j.erase("manifestVerificationKey");
    // A single channel may be left out, while the whole "channels" object may not.
    j["channels"].erase("OnlineVomuChannel");
    const BuildSettings s = Loaded(BuildSettings::FromJsonText(j.dump(), "dev.json"));
    EXPECT_EQ(s.UpdateHost(3), "192.168.1.20:8080");
    EXPECT_EQ(s.UpdateHost(4), "[::1]:8080");
    EXPECT_EQ(s.HotUpdateEndpointText(HotUpdateEndpoint::B), "[fd00::20]:14001");
    EXPECT_EQ(s.ManifestVerificationKey(), "");
    // A channel without an entry takes the default product name and has an empty bundle id.
    EXPECT_EQ(s.Channel("OnlineVomuChannel").productName, s.DefaultProductName());
    EXPECT_EQ(s.Channel("OnlineVomuChannel").bundleId, "");
    EXPECT_EQ(s.DownloadStallSeconds(), BuildSettings::kDefaultDownloadStallSeconds);
    // Changes the JSON only; s was built earlier and keeps its values. Fractions are fine for this
    // key, but not for startInstalledAfterFailures, which must be a whole number.
    j["downloadStallSeconds"] = 2.5;
    EXPECT_EQ(Loaded(BuildSettings::FromJsonText(j.dump(), "dev.json")).DownloadStallSeconds(), 2.5);
    // An absent key gives 0 here, not an error.
    EXPECT_EQ(s.StartInstalledAfterFailures(), 0);
    j["startInstalledAfterFailures"] = 3;
    EXPECT_EQ(Loaded(BuildSettings::FromJsonText(j.dump(), "dev.json")).StartInstalledAfterFailures(), 3);
}

}  // namespace
