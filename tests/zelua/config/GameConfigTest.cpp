/*
 * Compares the values that the game configuration derives from a server type or channel type with
 * two reference tables. A test usually assigns GameConfig::m_eServerType, or lets SetServerType do
 * so from a channel, and then reads names, addresses and switches that follow from it. GameConfig,
 * URLSetting and BuildSettings hold static state, so the fixture resets it and installs
 * recognisable host texts before each test. The table sizes are compared with the enumerations, so
 * a new member needs a row here as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "vanto/core/Log.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/config/GameConfig.h"
#include "zelua/config/URLSetting.h"

using zelua::config::URLSetting;

namespace {

using GameChannel::ChannelType;
using NSGameConfig::GameConfig;
using NSGameConfig::HotUpdateEndpoint;
using NSGameConfig::ServerType;
using zelua::config::BuildSettings;

// Bits for the flags column, combined with |. Three of them mean that a switch is on; kNoImage is
// the reverse, and a row without it expects bUseDownLoadImage to be true.
constexpr unsigned kInHw = 1, kHideTip = 2, kNoImage = 4, kHash = 8;

// The reference server-type table, typed independently of the implementation's table.
struct ServerRow {
    // Cast straight to ServerType, so it has to equal the enumeration's number.
    int value;
    // Serves three checks: the text Parse accepts, the text Name returns and the expected crypto
    // key.
    const char* member;
    // Not always the member without its "n": nOfficial and CloseHotUpdate both use "Stabilize".
    const char* updateName;
    // Written out in full because no rule yields it: the endings "_SDK", "_NoSDK", "NoSDK" and
    // "_NOSDK" all occur, and some rows shorten the name, as 500 does by dropping "Vomu".
    const char* apkName;
    // Number of the update host group, counted from 1. Many server types share one, so a wrong
    // group shows only because DistinctHosts gives each group its own host text.
    int hostGroup;
    // One of 'A', 'B' or 'C', turned into the expected text by Endpoint().
    char endpoint;
    unsigned flags;
};
// Neighbouring rows are not always alike, so copy them with care: 1304 lacks kInHw and has kHash,
// unlike the rows around it, and 3001 is in host group 1 while 3000 is in group 9.
const ServerRow kServerRows[] = {
    {1, "nStabilize", "Stabilize", "Stabilize", 1, 'A', 0},
    {2, "nOnline", "Online", "Online", 1, 'A', 0},
    {3, "nStabilizeNoSDK", "StabilizeNoSDK", "Stabilize_NoSDK", 1, 'A', 0},
    {4, "nOnlineNoSDK", "OnlineNoSDK", "OnlineNoSDK", 1, 'A', 0},
    {5, "nStabilize121", "Stabilize121", "Stabilize121", 1, 'A', 0},
    {6, "nOnlineHwNoSDK", "OnlineHwNoSDK", "OnlineHw_NoSDK", 2, 'A', 0},
    {7, "nStabilizeV2", "StabilizeV2", "StabilizeV2_NoSDK", 1, 'A', 0},
    {100, "nOfficial", "Stabilize", "Stabilize", 1, 'B', 0},
    {300, "nStabilizeVomu", "StabilizeVomu", "Stabilize_SDK", 1, 'A', 0},
    {400, "nOnlineVomu", "OnlineVomu", "Online_SDK", 1, 'A', 0},
    {401, "nOnlineVomuAdvance", "OnlineVomuAdvance", "OnlineVomuAdvance_SDK", 1, 'A', 0},
    {402, "nOnlineVomuMiniTest", "OnlineVomuMiniTest", "OnlineVomuMiniTest_SDK", 3, 'A', 0},
    {500, "nStabilizeVomuFaXingQuDao", "StabilizeVomuFaXingQuDao", "StabilizeFaXingQuDao_SDK", 4, 'C',
     kNoImage},
    {501, "nStabilizeVomuFaXingQuDaoAdvance", "StabilizeVomuFaXingQuDaoAdvance",
     "StabilizeVomuFaXingQuDaoAdvance_SDK", 1, 'A', 0},
    {502, "nStabilizeVomuFXQDMiniTest", "StabilizeVomuFXQDMiniTest", "StabilizeVomuFXQDMiniTest_SDK", 5, 'A',
     0},
    {503, "nStabilizeVomuFaXingTamb", "StabilizeVomuFaXingTamb", "StabilizeVomuFaXingTamb_SDK", 6, 'A', 0},
    {504, "nStabilizeVomuFaXingTapTap", "StabilizeVomuFaXingTapTap", "StabilizeVomuFaXingTapTap_SDK", 7, 'C',
     0},
    {505, "nOnlineVomuTapTap", "OnlineVomuTapTap", "OnlineVomuTapTap_SDK", 8, 'C', 0},
    {600, "nOnlineVomuFaXingQuDao", "OnlineVomuFaXingQuDao", "OnlineFaXingQuDao_SDK", 4, 'C', kNoImage},
    {700, "nYunTestVomuQuDao", "YunTestVomuQuDao", "YunTestQuDao_SDK", 4, 'C', 0},
    {800, "nQXYanFaSDK", "QXYanFaSDK", "QXYanFa_SDK", 1, 'A', 0},
    {900, "nChangeResource", "ChangeResource", "ChangeResource_SDK", 1, 'A', 0},
    {999, "CloseHotUpdate", "Stabilize", "CloseHotUpdate_NOSDK", 1, 'A', 0},
    {1000, "nQuDaoPingCe", "QuDaoPingCe", "QuDaoPingCe_NOSDK", 1, 'A', 0},
    {1100, "nChangeResourceLogo", "ChangeResourceLogo", "ChangeResourceLogo_SDK", 1, 'A', 0},
    {1200, "nOnlineVomuMix", "OnlineVomuMix", "OnlineVomuMix_SDK", 1, 'A', 0},
    {1201, "nOnlineVomuD4Mix", "OnlineVomuD4Mix", "OnlineVomuD4Mix_SDK", 9, 'A', 0},
    {1300, "nOnlineVomuHw", "OnlineVomuHw", "OnlineVomuHw_SDK", 2, 'A', kInHw | kHideTip},
    {1301, "nOnlineVomuHw2", "OnlineVomuHw2", "OnlineVomuHw2_SDK", 2, 'A', kInHw | kHideTip},
    {1302, "nOnlineVomuEnglish", "OnlineVomuEnglish", "OnlineVomuEnglish_SDK", 10, 'A', kInHw | kHideTip},
    {1303, "nOnlineVomuEnglish2", "OnlineVomuEnglish2", "OnlineVomuEnglish2_SDK", 10, 'A', kInHw | kHideTip},
    {1304, "nOnlineVomuRussian", "OnlineVomuRussian", "OnlineVomuRussian_SDK", 11, 'A', kHideTip | kHash},
    {1305, "nOnlineVomuEnglish3", "OnlineVomuEnglish3", "OnlineVomuEnglish3_SDK", 10, 'A', kInHw | kHideTip},
    {1306, "nOnlineVomuEnglish4", "OnlineVomuEnglish4", "OnlineVomuEnglish4_SDK", 10, 'A', kInHw | kHideTip},
    {1400, "nEnglishPingCe", "EnglishPingCe", "EnglishPingCe_NOSDK", 12, 'A', 0},
    {2000, "nStabilizeVomuD2", "StabilizeVomuD2", "StabilizeVomuD2_SDK", 13, 'A', 0},
    {2001, "nOnlineVomuD2", "OnlineVomuD2", "OnlineVomuD2_SDK", 13, 'A', 0},
    {3000, "nStabilizeVomuD4", "StabilizeVomuD4", "StabilizeVomuD4_SDK", 9, 'A', 0},
    {3001, "nOnlineVomuD4", "OnlineVomuD4", "OnlineVomuD4_SDK", 1, 'A', 0},
    {3002, "nOnlineVomuD4Advance", "OnlineVomuD4Advance", "OnlineVomuD4Advance_SDK", 1, 'A', 0},
    {4000, "nStabilizeVomuD4Ruvo", "StabilizeVomuD4Ruvo", "StabilizeVomuD4Ruvo_SDK", 14, 'A', 0},
    {4001, "nOnlineVomuD4Ruvo", "OnlineVomuD4Ruvo", "OnlineVomuD4Ruvo_SDK", 14, 'A', 0},
    {5000, "nOnlineWeChatVomu", "OnlineWeChatVomu", "OnlineWeChatVomu_SDK", 1, 'A', kNoImage},
    {6000, "nOnlineEnglish", "OnlineEnglish", "OnlineEnglish_SDK", 12, 'A', kInHw | kHideTip | kHash},
    {7000, "nOnlineVomuWebGLApk", "OnlineVomuWebGLApk", "OnlineVomuWebGLApk_SDK", 15, 'A', 0},
    {8000, "nOnlineBraltZhiBo", "OnlineBraltZhiBo", "OnlineBraltZhiBo_SDK", 16, 'A', kHash},
    {9000, "nOnlinePelor", "OnlinePelor", "OnlinePelor_SDK", 17, 'A', kHideTip | kNoImage | kHash},
    {9001, "nOnlinePelor2", "OnlinePelor2", "OnlinePelor2_SDK", 17, 'A', kHideTip | kNoImage | kHash},
    {9100, "nOnlineDrisk", "OnlineDrisk", "OnlineDrisk_SDK", 17, 'A', kHideTip | kNoImage | kHash},
    {9200, "nOnlinePelor005", "OnlinePelor005", "OnlinePelor005_SDK", 17, 'A', kHideTip | kNoImage | kHash},
};

// The reference channel-type table; a null server type means "left unchanged".
struct ChannelRow {
    int value;
    const char* member;
    // Name of a server type member, compared as text with what ServerTypes::Name returns.
    const char* serverType;
    // Not unique: channels 14 and 15 share ChangeResourceChannel, and 48 uses the same class as
    // Test.
    const char* channelClass;
    // Tells apart channels that agree in server type and class, such as 49, 50 and 51 with ids 1,
    // 2 and 3.
    int showId;
    // The channel that ChangeChannelType switches to; null means the channel maps to itself.
    const char* partner;
};
// Partners have to be entered on both sides, because the test switches there and back: 5 with 26,
// 10 with 28 and 20 with 27. Member and server type names can differ by more than the "n", as in
// ChangeResources and nChangeResource.
const ChannelRow kChannelRows[] = {
    {0, "Test", nullptr, "TestChannel", 0, nullptr},
    {1, "Online", "nOnline", "OnlineChannel", 0, nullptr},
    {2, "Stabilize", "nStabilize", "StabilizeChannel", 0, nullptr},
    {3, "Official", "nOfficial", "OfficialChannel", 0, nullptr},
    {4, "StabilizeVomu", "nStabilizeVomu", "StabilizeVomuChannel", 0, nullptr},
    {5, "OnlineVomu", "nOnlineVomu", "OnlineVomuChannel", 0, "OnlineVomuAdvance"},
    {6, "StabilizeNoSDK", "nStabilizeNoSDK", "StabilizeNoSDKChannel", 0, nullptr},
    {7, "OnlineNoSDK", "nOnlineNoSDK", "OnlineNoSDKChannel", 0, nullptr},
    {8, "CloseHotUpdate", "CloseHotUpdate", "CloseHotUpdateChannel", 0, nullptr},
    {9, "QXYanFaSDK", "nQXYanFaSDK", "QXYanFaChannel", 0, nullptr},
    {10, "StabilizeVomuFaXingQuDao", "nStabilizeVomuFaXingQuDao", "StabilizeVomuFaXingQuDaoChannel", 0,
     "StabilizeVomuFaXingQuDaoAdvance"},
    {11, "OnlineVomuFaXingQuDao", "nOnlineVomuFaXingQuDao", "OnlineVomuFaXingQuDaoChannel", 0, nullptr},
    {12, "YunTestVomuQuDao", "nYunTestVomuQuDao", "YunTestVomuFaXingQuDaoChannel", 0, nullptr},
    {13, "QuDaoPingCe", "nQuDaoPingCe", "QuDaoPingCeChannel", 0, nullptr},
    {14, "ChangeResources", "nChangeResource", "ChangeResourceChannel", 0, nullptr},
    {15, "ChangeResourcesLogo", "nChangeResourceLogo", "ChangeResourceChannel", 0, nullptr},
    {16, "OnlineVomuMix", "nOnlineVomuMix", "OnlineVomuMixChannel", 0, nullptr},
    {17, "StabilizeVomuD2", "nStabilizeVomuD2", "StabilizeVomuD2Channel", 0, nullptr},
    {18, "OnlineVomuD2", "nOnlineVomuD2", "OnlineVomuD2Channel", 0, nullptr},
    {19, "StabilizeVomuD4", "nStabilizeVomuD4", "StabilizeVomuD4Channel", 0, nullptr},
    {20, "OnlineVomuD4", "nOnlineVomuD4", "OnlineVomuD4Channel", 0, "OnlineVomuD4Advance"},
    {21, "StabilizeVomuD4Ruvo", "nStabilizeVomuD4Ruvo", "StabilizeVomuD4RuvoChannel", 0, nullptr},
    {22, "OnlineVomuD4Ruvo", "nOnlineVomuD4Ruvo", "OnlineVomuD4RuvoChannel", 0, nullptr},
    {23, "OnlineVomuD4Mix", "nOnlineVomuD4Mix", "OnlineVomuD4MixChannel", 0, nullptr},
    {24, "OnlineVomuHw", "nOnlineVomuHw", "OnlineVomuHwChannel", 0, nullptr},
    {25, "OnlineVomuHw2", "nOnlineVomuHw2", "OnlineVomuHw2Channel", 0, nullptr},
    {26, "OnlineVomuAdvance", "nOnlineVomuAdvance", "OnlineVomuAdvanceChannel", 0, "OnlineVomu"},
    {27, "OnlineVomuD4Advance", "nOnlineVomuD4Advance", "OnlineVomuD4AdvanceChannel", 0, "OnlineVomuD4"},
    {28, "StabilizeVomuFaXingQuDaoAdvance", "nStabilizeVomuFaXingQuDaoAdvance",
     "StabilizeVomuFaXingQuDaoAdvanceChannel", 0, "StabilizeVomuFaXingQuDao"},
    {29, "OnlineWeChatVomu", "nOnlineWeChatVomu", "OnlineWeChatVomuChannel", 0, nullptr},
    {30, "Stabilize121", "nStabilize121", "Stabilize121Channel", 0, nullptr},
    {31, "OnlineVomuMiniTest", "nOnlineVomuMiniTest", "OnlineVomuMiniTestChannel", 0, nullptr},
    {32, "StabilizeVomuFXQDMiniTest", "nStabilizeVomuFXQDMiniTest", "StabilizeVomuFXQDMiniTestChannel", 0,
     nullptr},
    {33, "StabilizeVomuFaXingTamb", "nStabilizeVomuFaXingTamb", "StabilizeVomuFaXingTambChannel", 0, nullptr},
    {34, "OnlineHwNoSDK", "nOnlineHwNoSDK", "OnlineHwNoSDKChannel", 0, nullptr},
    {35, "StabilizeV2", "nStabilizeV2", "StabilizeV2Channel", 0, nullptr},
    {36, "StabilizeVomuFaXingTapTap", "nStabilizeVomuFaXingTapTap", "StabilizeVomuFaXingTapTapChannel", 0,
     nullptr},
    {37, "OnlineVomuEnglish", "nOnlineVomuEnglish", "OnlineVomuEnglishChannel", 0, nullptr},
    {38, "OnlineVomuEnglish2", "nOnlineVomuEnglish2", "OnlineVomuEnglish2Channel", 0, nullptr},
    {39, "OnlineVomuRussian", "nOnlineVomuRussian", "OnlineVomuRussianChannel", 0, nullptr},
    {40, "OnlineVomuTapTap", "nOnlineVomuTapTap", "OnlineVomuTapTapChannel", 0, nullptr},
    {41, "OnlineVomuEnglish3", "nOnlineVomuEnglish3", "OnlineVomuEnglish3Channel", 0, nullptr},
    {42, "OnlineVomuEnglish4", "nOnlineVomuEnglish4", "OnlineVomuEnglish4Channel", 0, nullptr},
    {43, "EnglishPingCe", "nEnglishPingCe", "EnglishPingCeChannel", 0, nullptr},
    {44, "OnlineEnglish", "nOnlineEnglish", "OnlineEnglishChannel", 0, nullptr},
    {45, "OnlineVomuWebGLApk", "nOnlineVomuWebGLApk", "OnlineVomuWebGLApkChannel", 0, nullptr},
    {46, "OnlinePelor", "nOnlinePelor", "OnlinePelorChannel", 1, nullptr},
    {47, "OnlinePelor2", "nOnlinePelor2", "OnlinePelor2Channel", 1, nullptr},
    {48, "PelorTest", nullptr, "TestChannel", 0, nullptr},
    {49, "OnlineBraltZhiBo", "nOnlineBraltZhiBo", "OnlineBraltZhiBoChannel", 1, nullptr},
    {50, "OnlineBraltZhiBo2", "nOnlineBraltZhiBo", "OnlineBraltZhiBoChannel", 2, nullptr},
    {51, "OnlineBraltZhiBo3", "nOnlineBraltZhiBo", "OnlineBraltZhiBoChannel", 3, nullptr},
    {52, "OnlineDrisk", "nOnlineDrisk", "OnlineDriskChannel", 1, nullptr},
    {53, "OnlinePelor005", "nOnlinePelor005", "OnlinePelor005Channel", 1, nullptr},
    {54, "PelorTest005", "nOnlinePelor005", "PelorTest005Channel", 1, nullptr},
};

// Settings whose every host and endpoint text is distinct, so a wrong group or endpoint shows.
BuildSettings DistinctHosts() {
    BuildSettings s;
    // Groups start at 1 and the last one is included, so no group is left with an empty host.
    for (int g = 1; g <= BuildSettings::kUpdateHostGroups; ++g)
        s.set_UpdateHost(g, "group" + std::to_string(g) + ".hosts.test");
    s.set_HotUpdateEndpointText(HotUpdateEndpoint::A, "endpoint-a.test:3001");
    s.set_HotUpdateEndpointText(HotUpdateEndpoint::B, "10.0.0.9:14001");
    s.set_HotUpdateEndpointText(HotUpdateEndpoint::C, "endpoint-c.test:3001");
    // Only one server type gets a suffix, so a lookup that ignored the type would show up for the
    // others.
    s.set_NameSuffix(ServerType::nOnlinePelor, "_pelor0001");
    return s;
}

// Repeats the texts set in DistinctHosts, and the two must be changed together. Any letter other
// than 'A' or 'B' falls through to the third endpoint.
std::string Endpoint(char e) {
    return e == 'A' ? "endpoint-a.test:3001" : e == 'B' ? "10.0.0.9:14001" : "endpoint-c.test:3001";
}

std::string UpdateUrl(int group) {
    return "http://group" + std::to_string(group) + ".hosts.test/NewCorvix/GameUpdateConf.json";
}

// SetUp makes each test independent of what ran before it. TearDown puts empty settings back, so
// the made-up hosts do not reach tests that run without this fixture.
class GameConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameConfig::Reset();
        URLSetting::Reset();
        BuildSettings::SetCurrent(DistinctHosts());
    }
    void TearDown() override {
        GameConfig::Reset();
        BuildSettings::SetCurrent(BuildSettings{});
    }
};

TEST_F(GameConfigTest, EveryServerTypeDerivesNamesHostsEndpointAndFlags) {
    // A member added to the enumeration without a row stops the test here instead of going
    // unchecked.
    ASSERT_EQ(NSGameConfig::ServerTypes::All().size(), std::size(kServerRows));
    for (const auto& row : kServerRows) {
        SCOPED_TRACE(row.member);
        const auto type = static_cast<ServerType>(row.value);
        // ASSERT leaves the whole test, not just this row, since the remaining checks mean nothing
        // if number and name disagree. The trace above names the row in the failure.
        ASSERT_EQ(NSGameConfig::ServerTypes::Parse(row.member), type);
        EXPECT_STREQ(NSGameConfig::ServerTypes::Name(type), row.member);

        // Nothing is reset between rows, so the getters have to follow the field on each call; a
        // result remembered from the previous row would fail.
        GameConfig::m_eServerType = type;
        EXPECT_EQ(GameConfig::sChanneUpdateName(), row.updateName);
        EXPECT_EQ(GameConfig::sBuildApkName(), row.apkName);
        EXPECT_EQ(GameConfig::sUpdateConfigUrl(), UpdateUrl(row.hostGroup));
        // The start-up address follows the server type just as the update address does, unlike the
        // other URLSetting values, which stay null until they are set.
        EXPECT_EQ(URLSetting::START_UP_URL(), UpdateUrl(row.hostGroup));
        EXPECT_EQ(GameConfig::sHotUpdateIp(), Endpoint(row.endpoint));
        EXPECT_EQ(GameConfig::bUseInHw(), (row.flags & kInHw) != 0);
        EXPECT_EQ(GameConfig::bHideTipLow(), (row.flags & kHideTip) != 0);
        EXPECT_EQ(GameConfig::bUseDownLoadImage(), (row.flags & kNoImage) == 0);
        EXPECT_EQ(GameConfig::bUseChangeHash(), (row.flags & kHash) != 0);
        // The key is the member's own name, for example "nOnline" for 2. Renaming a member
        // therefore changes the key.
        EXPECT_EQ(GameConfig::sCryptoKEY(), row.member);

        // This type overrides three switches at once: hot update and encryption off, hash in
        // bundle names on. CloseHotUpdate overrides only the first. The remaining rows show the
        // values the fields have after Reset.
        const bool weChat = type == ServerType::nOnlineWeChatVomu;
        EXPECT_EQ(GameConfig::m_bHotUpdate(), !weChat && type != ServerType::CloseHotUpdate);
        EXPECT_EQ(GameConfig::IsNeedShow(), !GameConfig::m_bHotUpdate());
        EXPECT_EQ(GameConfig::m_bCrypt(), !weChat);
        EXPECT_EQ(GameConfig::bUseAppendHashToAssetBundleName(), weChat);
        EXPECT_TRUE(GameConfig::bUseSuperSDK());
    }
}

TEST_F(GameConfigTest, ValueThatIsNoMemberBehavesLikeStabilize) {
    // 4242 has no row in the table. Names, hosts and switches fall back to those of nStabilize
    // instead of failing.
    GameConfig::m_eServerType = static_cast<ServerType>(4242);
    EXPECT_EQ(GameConfig::sChanneUpdateName(), "Stabilize");
    EXPECT_EQ(GameConfig::sBuildApkName(), "Stabilize");
    EXPECT_EQ(GameConfig::sUpdateConfigUrl(), UpdateUrl(1));
    EXPECT_EQ(GameConfig::sHotUpdateIp(), Endpoint('A'));
    EXPECT_FALSE(GameConfig::bUseInHw() || GameConfig::bHideTipLow() || GameConfig::bUseChangeHash());
    EXPECT_TRUE(GameConfig::bUseDownLoadImage());
    EXPECT_TRUE(GameConfig::m_bHotUpdate());
    // The runtime's text of an undefined enumeration value is its number.
    EXPECT_EQ(GameConfig::sCryptoKEY(), "4242");
    // Name gives a null pointer for such a value, so the result has to be checked before it is
    // used as text. The number in the crypto key comes from a different conversion.
    EXPECT_EQ(NSGameConfig::ServerTypes::Name(GameConfig::m_eServerType), nullptr);
}

TEST_F(GameConfigTest, FreshProcessDefaults) {
    // Reset in SetUp stands in for a new process here, so these are the values that code sees
    // before anything is assigned.
    EXPECT_EQ(GameConfig::m_eServerType, ServerType::nStabilizeNoSDK);
    EXPECT_TRUE(GameConfig::m_bHotUpdate());
    EXPECT_TRUE(GameConfig::m_bCrypt());
    EXPECT_FALSE(GameConfig::bUseAppendHashToAssetBundleName());
    EXPECT_EQ(GameConfig::sChanneUpdateName(), "StabilizeNoSDK");
    EXPECT_EQ(GameConfig::sBuildApkName(), "Stabilize_NoSDK");
    EXPECT_TRUE(GameConfig::bCacheAsset());
    EXPECT_TRUE(GameConfig::m_bLoggerHelper);
    EXPECT_FALSE(GameConfig::bChangeChannel());
    EXPECT_FALSE(GameConfig::bMustUpdate());
    // The default server type belongs to host group 1, which is where "group1" comes from.
    EXPECT_EQ(GameConfig::sOpenComicUrl(), "http://group1.hosts.test/NewCorvix/OpenComic/");
    // The entries are pointers to the getter functions, so one loop can call them all. Each slot
    // starts as null, not as an empty text.
    for (auto* slot :
         {&URLSetting::SERVER_RESOURCE_URL, &URLSetting::APP_DOWNLOAD_URL, &URLSetting::REPORT_ERROR_URL,
          &URLSetting::NOTICE_URL, &URLSetting::LOGIN_URL, &URLSetting::SERVER_LIST_URL})
        EXPECT_FALSE(slot().has_value());
}

TEST_F(GameConfigTest, ForcedSwitchesIgnoreTheFieldsAndSettersWriteTheFields) {
    GameConfig::m_eServerType = ServerType::nOnlineWeChatVomu;
    // The three values are the opposite of what this server type forces, so a setter that won over
    // the type would be noticed in all three checks.
    GameConfig::set_m_bHotUpdate(true);
    GameConfig::set_m_bCrypt(true);
    GameConfig::set_bUseAppendHashToAssetBundleName(false);
    EXPECT_FALSE(GameConfig::m_bHotUpdate());
    EXPECT_FALSE(GameConfig::m_bCrypt());
    EXPECT_TRUE(GameConfig::bUseAppendHashToAssetBundleName());

    // The fields still hold true, true and false from the setters above. Hot update is false
    // because of the type alone, while the other two getters now pass their fields through.
    GameConfig::m_eServerType = ServerType::CloseHotUpdate;
    EXPECT_FALSE(GameConfig::m_bHotUpdate());
    EXPECT_TRUE(GameConfig::m_bCrypt());
    EXPECT_FALSE(GameConfig::bUseAppendHashToAssetBundleName());

    // This type forces nothing, so each getter returns what its setter stored.
    GameConfig::m_eServerType = ServerType::nOnline;
    GameConfig::set_m_bHotUpdate(false);
    GameConfig::set_m_bCrypt(false);
    GameConfig::set_bUseAppendHashToAssetBundleName(true);
    EXPECT_FALSE(GameConfig::m_bHotUpdate());
    EXPECT_TRUE(GameConfig::IsNeedShow());
    EXPECT_FALSE(GameConfig::m_bCrypt());
    EXPECT_TRUE(GameConfig::bUseAppendHashToAssetBundleName());
    // Reads the fields directly to show that the setters write them, not just that the getters
    // agree.
    EXPECT_FALSE(GameConfig::_bHotUpdate);
    EXPECT_FALSE(GameConfig::_bCrypt);
}

TEST_F(GameConfigTest, LocalKeySettersSetOnlyThePrefix) {
    // With the initial empty prefix, the key is just the fixed tail.
    EXPECT_EQ(GameConfig::sChangeChannelLocalKey(), "_QX_ChangeChannelKey");
    EXPECT_EQ(GameConfig::sMustUpdateLocalKey(), "_QX_MustUpdateKey");
    // Setter and getter are not symmetrical: "X" is stored and "X_QX_ChangeChannelKey" is
    // returned. Passing a returned key back to the setter would append the tail twice.
    GameConfig::set_sChangeChannelLocalKey("X");
    GameConfig::set_sMustUpdateLocalKey("Y");
    EXPECT_EQ(GameConfig::sChangeChannelKey, "X");
    EXPECT_EQ(GameConfig::sChangeChannelLocalKey(), "X_QX_ChangeChannelKey");
    EXPECT_EQ(GameConfig::sMustUpdateLocalKey(), "Y_QX_MustUpdateKey");
}

TEST_F(GameConfigTest, EveryChannelTypeRowAndItsServerTypeAndPartner) {
    ASSERT_EQ(GameChannel::ChannelTypes::All().size(), std::size(kChannelRows));
    for (const auto& row : kChannelRows) {
        SCOPED_TRACE(row.member);
        const auto type = static_cast<ChannelType>(row.value);
        ASSERT_EQ(GameChannel::ChannelTypes::Parse(row.member), type);
        EXPECT_STREQ(GameChannel::ChannelTypes::Name(type), row.member);

        const auto& info = GameChannel::ChannelTypes::InfoOf(type);
        EXPECT_STREQ(info.channelClass, row.channelClass);
        EXPECT_EQ(info.showId, row.showId);
        // Has to be an ASSERT: the dereference below relies on the optional holding a value when
        // the row names a server type.
        ASSERT_EQ(info.serverType.has_value(), row.serverType != nullptr);
        if (row.serverType) {
            EXPECT_STREQ(NSGameConfig::ServerTypes::Name(*info.serverType), row.serverType);
        }

        // Channels that leave the server type alone select nStabilize through SetServerType.
        GameConfig::m_eServerType = ServerType::nOnlineDrisk;
        // The field starts at a value that the rows without a server type do not expect, so a call
        // that left it alone would fail for Test and PelorTest.
        GameConfig::SetServerType(type);
        EXPECT_STREQ(NSGameConfig::ServerTypes::Name(GameConfig::m_eServerType),
                     row.serverType ? row.serverType : "nStabilize");

        const ChannelType partner = GameConfig::ChangeChannelType(type);
        EXPECT_STREQ(GameChannel::ChannelTypes::Name(partner), row.partner ? row.partner : row.member);
        // Switching twice must lead back to the start, as 5 goes to 26 and returns to 5. For a
        // channel without a partner this holds because it maps to itself.
        EXPECT_EQ(GameConfig::ChangeChannelType(partner), type);
    }
}

TEST_F(GameConfigTest, ChannelValueThatIsNoMember) {
    // The table ends at 54, so 77 is no member. Switching leaves it as it is, selecting a server
    // type gives nStabilize, and the looked-up row has the class and missing server type of Test.
    const auto stray = static_cast<ChannelType>(77);
    EXPECT_EQ(GameConfig::ChangeChannelType(stray), stray);
    GameConfig::SetServerType(stray);
    EXPECT_EQ(GameConfig::m_eServerType, ServerType::nStabilize);
    EXPECT_STREQ(GameChannel::ChannelTypes::InfoOf(stray).channelClass, "TestChannel");
    EXPECT_FALSE(GameChannel::ChannelTypes::InfoOf(stray).serverType.has_value());
    EXPECT_EQ(GameChannel::ChannelTypes::Text(stray), "77");
}

TEST(EnumNameLookUp, NamesOnlyExactCaseTrimmed) {
    // White space at both ends, tabs and newlines included, is removed before the comparison.
    EXPECT_EQ(GameChannel::ChannelTypes::Parse("  OnlineVomu\t\n"), ChannelType::OnlineVomu);
    EXPECT_EQ(NSGameConfig::ServerTypes::Parse(" nOnline "), ServerType::nOnline);
    // "5" is the number of OnlineVomu but is refused, since only names count. Wrong case, an inner
    // blank, an added character and an empty text are refused as well.
    for (const char* bad : {"onlinevomu", "5", "", "OnlineVomu2", "Online Vomu"})
        EXPECT_FALSE(GameChannel::ChannelTypes::Parse(bad).has_value()) << bad;
    // 2 is the value of nOnline, so numbers are refused for server types too.
    EXPECT_FALSE(NSGameConfig::ServerTypes::Parse("2").has_value());
    EXPECT_FALSE(NSGameConfig::ServerTypes::Parse("NONLINE").has_value());
}

TEST_F(GameConfigTest, HostsComeOnlyFromTheSettings) {
    // Replaces the hosts from SetUp with empty settings. The address keeps its shape with nothing
    // between the slashes, which shows that no host is built into the code.
    BuildSettings::SetCurrent(BuildSettings{});
    EXPECT_EQ(GameConfig::sUpdateConfigUrl(), "http:///NewCorvix/GameUpdateConf.json");
    EXPECT_EQ(GameConfig::sHotUpdateIp(), "");
    // The suffix is looked up in the current settings at the time of the call: the same server
    // type gives an empty text now and "_pelor0001" once the settings are exchanged.
    GameConfig::m_eServerType = ServerType::nOnlinePelor;
    EXPECT_EQ(GameConfig::sCryptoEnd(), "");
    BuildSettings::SetCurrent(DistinctHosts());
    EXPECT_EQ(GameConfig::sCryptoEnd(), "_pelor0001");
    // DistinctHosts sets no suffix for this type, so the one for nOnlinePelor must not leak into
    // it.
    GameConfig::m_eServerType = ServerType::nOnline;
    EXPECT_EQ(GameConfig::sCryptoEnd(), "");
}

TEST_F(GameConfigTest, HashedNameCache) {
    EXPECT_FALSE(GameConfig::GetCacheMD5("Assets/AssetsPackage/lua").has_value());
    GameConfig::AddCacheMD5("Assets/AssetsPackage/lua", "first");
    // Adding a path again replaces the earlier name instead of keeping the first. The lower-case
    // lookup below finds nothing, so callers have to use the exact spelling they stored.
    GameConfig::AddCacheMD5("Assets/AssetsPackage/lua", "second");
    EXPECT_EQ(GameConfig::GetCacheMD5("Assets/AssetsPackage/lua"), "second");
    EXPECT_FALSE(GameConfig::GetCacheMD5("assets/assetspackage/lua").has_value());
}

TEST_F(GameConfigTest, UrlSlotsHoldWhatIsSet) {
    URLSetting::set_REPORT_ERROR_URL("http://report.test/err");
    // An empty text is a value in its own right and must not be turned into null.
    URLSetting::set_SERVER_RESOURCE_URL("");
    EXPECT_EQ(URLSetting::REPORT_ERROR_URL(), "http://report.test/err");
    // Stops the test before the dereference on the next line if the slot is null.
    ASSERT_TRUE(URLSetting::SERVER_RESOURCE_URL().has_value());
    EXPECT_EQ(*URLSetting::SERVER_RESOURCE_URL(), "");
    // Assigning null empties the slot again, so a caller can withdraw an address it set before.
    URLSetting::set_REPORT_ERROR_URL(std::nullopt);
    EXPECT_FALSE(URLSetting::REPORT_ERROR_URL().has_value());
}

}  // namespace
