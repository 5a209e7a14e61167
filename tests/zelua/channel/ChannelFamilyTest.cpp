/*
 * Checks the channel classes as a family: a table of expectations is run through GetChannel, and
 * the channel it creates is compared with its row in class, server type, flags, package name and
 * start-up log. Creating a channel can write the static GameConfig::m_eServerType, and the package
 * name can depend on that value, so the table test sets a known server type before each creation.
 * The other tests cover names and identifiers read from the build settings, the date in the
 * package suffix, and the requests that reach the scripted activity.
 */
#include <gtest/gtest.h>

#include <optional>

#include "ChannelFixture.h"
#include "zelua/channel/Channels.h"

namespace channel_test {
namespace {

using GameChannel::BaseChannel;
using GameChannel::ChannelType;
using NSGameConfig::GameConfig;
using NSGameConfig::ServerType;
using vanto::android::JavaType;

// Finds the show id by trying six concrete classes in turn, because the id is read from the
// concrete class and not through BaseChannel. A channel of another class gives nullopt, which is
// also what its row in kRows holds. A new class with a show id needs its own cast here, or the
// table check would compare nullopt with a number.
std::optional<int32_t> ShowIdOf(BaseChannel& c) {
    using namespace GameChannel;
    if (auto* x = dynamic_cast<OnlineBraltZhiBoChannel*>(&c)) return x->nShowId;
    if (auto* x = dynamic_cast<OnlineDriskChannel*>(&c)) return x->nShowId;
    if (auto* x = dynamic_cast<OnlinePelor005Channel*>(&c)) return x->nShowId;
    if (auto* x = dynamic_cast<OnlinePelor2Channel*>(&c)) return x->nShowId;
    if (auto* x = dynamic_cast<OnlinePelorChannel*>(&c)) return x->nShowId;
    if (auto* x = dynamic_cast<PelorTest005Channel*>(&c)) return x->nShowId;
    return std::nullopt;
}

// Expected answers for one channel type. The rows without a server type also have no package name,
// since the name then depends on what m_eServerType held before the channel was created.
struct Row {
    ChannelType type;
    const char* cls;
    std::optional<ServerType> server;  // none: left as it was
    // Compared with the result of ShowIdOf. It tells apart the three types that share
    // OnlineBraltZhiBoChannel, which have the ids 1, 2 and 3.
    std::optional<int32_t> showId;
    // trw tells whether the body of the start-up line begins with "trw;": OnlineChannel logs
    // "trw;OnlineChannel init", while OnlineVomuChannel logs "OnlineVomuChannel init".
    bool trw, internal, googlePlay;
    const char* apk;  // nullptr: the package name of the server type that was set before
};

using CT = ChannelType;
using ST = ServerType;
// One short name serves both optional columns, because nullopt converts to an empty optional of
// either type.
constexpr auto N = std::nullopt;

// clang-format off
const Row kRows[] = {
    {CT::Test, "TestChannel", N, N, true, true, false, nullptr},
    {CT::Online, "OnlineChannel", ST::nOnline, N, true, false, false, "Online"},
    {CT::Stabilize, "StabilizeChannel", ST::nStabilize, N, true, false, false, "Stabilize"},
    {CT::Official, "OfficialChannel", ST::nOfficial, N, true, false, false, "Stabilize"},
    {CT::StabilizeVomu, "StabilizeVomuChannel", ST::nStabilizeVomu, N, false, false, false, "Stabilize_SDK"},
    {CT::OnlineVomu, "OnlineVomuChannel", ST::nOnlineVomu, N, false, false, false, "Online_SDK"},
    {CT::StabilizeNoSDK, "StabilizeNoSDKChannel", ST::nStabilizeNoSDK, N, true, false, false, "Stabilize_NoSDK"},
    {CT::OnlineNoSDK, "OnlineNoSDKChannel", ST::nOnlineNoSDK, N, true, false, false, "OnlineNoSDK"},
    {CT::CloseHotUpdate, "CloseHotUpdateChannel", ST::CloseHotUpdate, N, true, false, false, "CloseHotUpdate_NOSDK"},
    {CT::QXYanFaSDK, "QXYanFaChannel", ST::nQXYanFaSDK, N, true, false, false, "QXYanFa_SDK"},
    {CT::StabilizeVomuFaXingQuDao, "StabilizeVomuFaXingQuDaoChannel", ST::nStabilizeVomuFaXingQuDao, N, false, false, false, "StabilizeFaXingQuDao_SDK"},
    {CT::OnlineVomuFaXingQuDao, "OnlineVomuFaXingQuDaoChannel", ST::nOnlineVomuFaXingQuDao, N, false, false, false, "OnlineFaXingQuDao_SDK"},
    {CT::YunTestVomuQuDao, "YunTestVomuFaXingQuDaoChannel", ST::nYunTestVomuQuDao, N, false, false, false, "YunTestQuDao_SDK"},
    {CT::QuDaoPingCe, "QuDaoPingCeChannel", ST::nQuDaoPingCe, N, true, false, false, "QuDaoPingCe_NOSDK"},
    {CT::ChangeResources, "ChangeResourceChannel", ST::nChangeResource, N, false, false, false, "ChangeResource_SDK"},
    {CT::ChangeResourcesLogo, "ChangeResourceChannel", ST::nChangeResourceLogo, N, false, false, false, "ChangeResourceLogo_SDK"},
    {CT::OnlineVomuMix, "OnlineVomuMixChannel", ST::nOnlineVomuMix, N, false, false, false, "OnlineVomuMix_SDK"},
    {CT::StabilizeVomuD2, "StabilizeVomuD2Channel", ST::nStabilizeVomuD2, N, false, false, false, "StabilizeVomuD2_SDK"},
    {CT::OnlineVomuD2, "OnlineVomuD2Channel", ST::nOnlineVomuD2, N, false, false, false, "OnlineVomuD2_SDK"},
    {CT::StabilizeVomuD4, "StabilizeVomuD4Channel", ST::nStabilizeVomuD4, N, false, false, false, "StabilizeVomuD4_SDK"},
    {CT::OnlineVomuD4, "OnlineVomuD4Channel", ST::nOnlineVomuD4, N, false, false, false, "OnlineVomuD4_SDK"},
    {CT::StabilizeVomuD4Ruvo, "StabilizeVomuD4RuvoChannel", ST::nStabilizeVomuD4Ruvo, N, false, false, false, "StabilizeVomuD4Ruvo_SDK"},
    {CT::OnlineVomuD4Ruvo, "OnlineVomuD4RuvoChannel", ST::nOnlineVomuD4Ruvo, N, false, false, false, "OnlineVomuD4Ruvo_SDK"},
    {CT::OnlineVomuD4Mix, "OnlineVomuD4MixChannel", ST::nOnlineVomuD4Mix, N, false, false, false, "OnlineVomuD4Mix_SDK"},
    {CT::OnlineVomuHw, "OnlineVomuHwChannel", ST::nOnlineVomuHw, N, false, false, false, "OnlineVomuHw_SDK"},
    {CT::OnlineVomuHw2, "OnlineVomuHw2Channel", ST::nOnlineVomuHw2, N, false, false, false, "OnlineVomuHw2_SDK"},
    {CT::OnlineVomuAdvance, "OnlineVomuAdvanceChannel", ST::nOnlineVomuAdvance, N, false, false, false, "OnlineVomuAdvance_SDK"},
    {CT::OnlineVomuD4Advance, "OnlineVomuD4AdvanceChannel", ST::nOnlineVomuD4Advance, N, false, false, false, "OnlineVomuD4Advance_SDK"},
    {CT::StabilizeVomuFaXingQuDaoAdvance, "StabilizeVomuFaXingQuDaoAdvanceChannel", ST::nStabilizeVomuFaXingQuDaoAdvance, N, false, false, false, "StabilizeVomuFaXingQuDaoAdvance_SDK"},
    {CT::OnlineWeChatVomu, "OnlineWeChatVomuChannel", ST::nOnlineWeChatVomu, N, false, false, false, "OnlineWeChatVomu_SDK"},
    {CT::Stabilize121, "Stabilize121Channel", ST::nStabilize121, N, false, false, false, "Stabilize121"},
    {CT::OnlineVomuMiniTest, "OnlineVomuMiniTestChannel", ST::nOnlineVomuMiniTest, N, false, false, false, "OnlineVomuMiniTest_SDK"},
    {CT::StabilizeVomuFXQDMiniTest, "StabilizeVomuFXQDMiniTestChannel", ST::nStabilizeVomuFXQDMiniTest, N, false, false, false, "StabilizeVomuFXQDMiniTest_SDK"},
    {CT::StabilizeVomuFaXingTamb, "StabilizeVomuFaXingTambChannel", ST::nStabilizeVomuFaXingTamb, N, false, false, false, "StabilizeVomuFaXingTamb_SDK"},
    {CT::OnlineHwNoSDK, "OnlineHwNoSDKChannel", ST::nOnlineHwNoSDK, N, true, false, false, "OnlineHw_NoSDK"},
    {CT::StabilizeV2, "StabilizeV2Channel", ST::nStabilizeV2, N, false, false, false, "StabilizeV2_NoSDK"},
    {CT::StabilizeVomuFaXingTapTap, "StabilizeVomuFaXingTapTapChannel", ST::nStabilizeVomuFaXingTapTap, N, false, false, false, "StabilizeVomuFaXingTapTap_SDK"},
    {CT::OnlineVomuEnglish, "OnlineVomuEnglishChannel", ST::nOnlineVomuEnglish, N, false, false, true, "OnlineVomuEnglish_SDK"},
    {CT::OnlineVomuEnglish2, "OnlineVomuEnglish2Channel", ST::nOnlineVomuEnglish2, N, false, false, true, "OnlineVomuEnglish2_SDK"},
    {CT::OnlineVomuRussian, "OnlineVomuRussianChannel", ST::nOnlineVomuRussian, N, false, false, false, "OnlineVomuRussian_SDK"},
    {CT::OnlineVomuTapTap, "OnlineVomuTapTapChannel", ST::nOnlineVomuTapTap, N, false, false, true, "OnlineVomuTapTap_SDK"},
    {CT::OnlineVomuEnglish3, "OnlineVomuEnglish3Channel", ST::nOnlineVomuEnglish3, N, false, false, true, "OnlineVomuEnglish3_SDK"},
    {CT::OnlineVomuEnglish4, "OnlineVomuEnglish4Channel", ST::nOnlineVomuEnglish4, N, false, false, true, "OnlineVomuEnglish4_SDK"},
    {CT::EnglishPingCe, "EnglishPingCeChannel", ST::nEnglishPingCe, N, false, false, true, "EnglishPingCe_NOSDK"},
    {CT::OnlineEnglish, "OnlineEnglishChannel", ST::nOnlineEnglish, N, false, false, true, "OnlineEnglish_SDK"},
    {CT::OnlineVomuWebGLApk, "OnlineVomuWebGLApkChannel", ST::nOnlineVomuWebGLApk, N, false, false, false, "OnlineVomuWebGLApk_SDK"},
    {CT::OnlinePelor, "OnlinePelorChannel", ST::nOnlinePelor, 1, false, false, false, "OnlinePelor_SDK"},
    {CT::OnlinePelor2, "OnlinePelor2Channel", ST::nOnlinePelor2, 1, false, false, false, "OnlinePelorNew_SDK"},
    {CT::PelorTest, "TestChannel", N, N, true, true, false, nullptr},
    {CT::OnlineBraltZhiBo, "OnlineBraltZhiBoChannel", ST::nOnlineBraltZhiBo, 1, false, false, false, "OnlineBraltZhiBo_SDK"},
    {CT::OnlineBraltZhiBo2, "OnlineBraltZhiBoChannel", ST::nOnlineBraltZhiBo, 2, false, false, false, "OnlineBraltZhiBo2_SDK"},
    {CT::OnlineBraltZhiBo3, "OnlineBraltZhiBoChannel", ST::nOnlineBraltZhiBo, 3, false, false, false, "OnlineBraltZhiBo3_SDK"},
    {CT::OnlineDrisk, "OnlineDriskChannel", ST::nOnlineDrisk, 1, false, false, false, "OnlineDrisk_SDK"},
    {CT::OnlinePelor005, "OnlinePelor005Channel", ST::nOnlinePelor005, 1, false, false, false, "OnlinePelor005_SDK"},
    {CT::PelorTest005, "PelorTest005Channel", ST::nOnlinePelor005, 1, false, false, false, "PelorTest005_NoSDK"},
    {static_cast<CT>(999), "TestChannel", N, N, true, true, false, nullptr},
};
// clang-format on

using ChannelFamilyTest = ChannelTest;

// Creates one channel per row and asks it for everything the row lists. The rows do not influence
// one another, because the server type is set again before each creation and the log is cleared
// before each start-up.
TEST_F(ChannelFamilyTest, EveryChannelTypeCreatesItsClassWithItsServerTypeFlagsAndStartUpLine) {
    EXPECT_EQ(std::size(kRows), 56u);  // 55 members and one value that is no member
    // Fewer classes than types, because some classes serve several: TestChannel and
    // ChangeResourceChannel two members each, OnlineBraltZhiBoChannel three. That gives 55 - 1 - 1
    // - 2 = 51.
    EXPECT_EQ(GameChannel::ChannelClassCount(), 51);
    for (const auto& r : kRows) {
        // Adds the class and the numeric type to failures in this pass. Both are needed, since the
        // class name alone does not identify a row such as the three for OnlineBraltZhiBoChannel.
        SCOPED_TRACE(r.cls + std::string(" for ") + std::to_string(static_cast<int>(r.type)));
        GameConfig::m_eServerType = ST::nOnlineVomuHw;  // marks "left unchanged"
        auto c = GameChannel::GetChannel(r.type);
        // Also holds for the value 999, which gets a TestChannel and not a null pointer. The
        // assertion ends the test here on null, because the lines below dereference the pointer.
        ASSERT_NE(c, nullptr);
        EXPECT_STREQ(c->ClassName(), r.cls);
        // A row without a server type expects the marker from the top of the loop, which proves
        // that creating the channel did not write the field.
        EXPECT_EQ(GameConfig::m_eServerType, r.server.value_or(ST::nOnlineVomuHw));
        EXPECT_EQ(ShowIdOf(*c), r.showId);
        EXPECT_EQ(c->IsInternalChannel(), r.internal);
        EXPECT_EQ(c->IsGooglePlay(), r.googlePlay);
        // The fallback text is the package name that the OnlineVomuHw row lists, so a channel that
        // sets no server type takes its name from the marker.
        EXPECT_EQ(c->GetBuildApkName(), r.apk ? r.apk : "OnlineVomuHw_SDK");
        EXPECT_EQ(c->GetCompanyName(), "Morvane");
        EXPECT_EQ(c->GetASProjectName(), "corvix");
        // Drops what was logged while the channel was created and queried, so the comparison below
        // sees just the two start-up calls.
        log_->Clear();
        c->Init();
        c->DataTrackInit();
        // The whole list is compared, so Init and DataTrackInit together must log exactly one
        // information line. InfoLines has already cut the common prefix; the "trw;" here belongs
        // to the body.
        EXPECT_EQ(InfoLines(), std::vector<std::string>{std::string(r.trw ? "trw;" : "") + r.cls + " init"});
        // These calls have no result to compare. They must return without throwing, and the check
        // after the loop shows that they left no call on the activity.
        c->Login();
        c->Logout();
        c->Pay({std::string("order")});
    }
    EXPECT_TRUE(activity_->Calls().empty());  // start-up, login, logout and payment call no SDK method
}

// Build settings are looked up by class name. An entry holds the product name, a bundle identifier
// and a second bundle identifier, which OnlineDriskChannel uses for show id 2.
TEST_F(ChannelFamilyTest, NamesComeFromTheBuildSettingsAndShowIdsShapeBundleIdentifiers) {
    zelua::config::BuildSettings s;
    s.set_DefaultProductName("Zelua Default");
    s.set_Channel("OnlineVomuChannel", {"Vomu: Legends: II", "com.morvane.vomu", ""});
    s.set_Channel("StabilizeChannel", {"   ", "com.morvane.stable", ""});
    s.set_Channel("OnlineChannel", {"", "com.morvane.online", ""});
    s.set_Channel("OnlineBraltZhiBoChannel", {"Bralt", "com.morvane.bz", ""});
    s.set_Channel("OnlineDriskChannel", {"Drisk", "com.morvane.d1", "com.morvane.d2"});
    s.set_Channel("OnlinePelor005Channel", {"Pelor", "com.morvane.p", ""});
    zelua::config::BuildSettings::SetCurrent(s);
    using namespace GameChannel;

    OnlineVomuChannel vomu;
    EXPECT_EQ(vomu.GetProductName(), "Vomu: Legends: II");
    // GetCurProductName turns each colon into an underscore and keeps the spaces, while
    // GetProductName above returns the text as it was set.
    EXPECT_EQ(vomu.GetCurProductName(), "Vomu_ Legends_ II");
    EXPECT_EQ(vomu.GetBundleID(), "com.morvane.vomu");
    // An existing entry is used as it stands: three spaces or an empty text do not fall back to
    // the default product name. The default applies to a class without an entry, as
    // OnlineVomuD2Channel shows.
    EXPECT_EQ(StabilizeChannel().GetCurProductName(), "   ");
    EXPECT_EQ(OnlineChannel().GetCurProductName(), "");
    EXPECT_EQ(OnlineVomuD2Channel().GetProductName(), "Zelua Default");  // no entry of its own
    // The bundle identifier has no default of its own, so a class without an entry gets an empty
    // text.
    EXPECT_EQ(OnlineVomuD2Channel().GetBundleID(), "");

    // Holds the channel through its base class, so one table can mix the classes and the calls
    // below go through the BaseChannel interface.
    struct Case {
        std::shared_ptr<BaseChannel> channel;
        const char* bundleId;
        const char* apk;
    };
    // The show id acts differently per class. OnlineBraltZhiBoChannel appends it to the identifier
    // for 3 but not for 1; OnlineDriskChannel picks the second configured identifier for 2;
    // OnlinePelor005Channel appends it even for 1, giving "com.morvane.p1". Package names leave
    // out the 1, and for OnlinePelor005Channel the 4 goes after "_SDK".
    const Case cases[] = {
        {std::make_shared<OnlineBraltZhiBoChannel>(1), "com.morvane.bz", "OnlineBraltZhiBo_SDK"},
        {std::make_shared<OnlineBraltZhiBoChannel>(3), "com.morvane.bz3", "OnlineBraltZhiBo3_SDK"},
        {std::make_shared<OnlineDriskChannel>(1), "com.morvane.d1", "OnlineDrisk_SDK"},
        {std::make_shared<OnlineDriskChannel>(2), "com.morvane.d2", "OnlineDrisk2_SDK"},
        {std::make_shared<OnlinePelor005Channel>(1), "com.morvane.p1", "OnlinePelor005_SDK"},
        {std::make_shared<OnlinePelor005Channel>(4), "com.morvane.p4", "OnlinePelor005_SDK4"},
    };
    // All six channels exist before the first is asked, so a package name has to come from the
    // channel's own class and show id, not from whichever channel was created last.
    for (const auto& c : cases) {
        EXPECT_EQ(c.channel->GetBundleID(), c.bundleId);
        EXPECT_EQ(c.channel->GetBuildApkName(), c.apk);
    }
}

// The suffix is a fixed word followed by two digits for the month and two for the day. The date
// comes from a replaceable source, which makes the expected text independent of the day the test
// runs.
TEST_F(ChannelFamilyTest, PackageSuffixIsMonthThenDayOfTheLocalDate) {
    struct Case {
        int month, day;
        const char* suffix;
    };
    // December 1 must give 1201 and not 0112, which fixes the order; March 7 gives 0307, which
    // shows that both parts are padded with a zero.
    for (const Case& c : {Case{12, 1, "vlerqo1201"}, Case{3, 7, "vlerqo0307"}, Case{11, 30, "vlerqo1130"}}) {
        // The lambda refers to the loop variable, so it is valid for this pass alone and is
        // replaced in the next one. One second before midnight is used because a shift to a later
        // time zone would change the date.
        BaseChannel::set_DateSource(
            [&] { return vanto::clock::LocalDateTime{2024, c.month, c.day, 23, 59, 59, 0}; });
        EXPECT_EQ(GameChannel::TestChannel().GetBuildApkSuffix(), c.suffix);
    }
    // Removes the last lambda, whose loop variable is gone by now, before the suffix is asked for
    // again. A null source means the local clock, as the comparison below relies on.
    BaseChannel::set_DateSource(nullptr);
    const auto now = vanto::clock::NowLocal();
    EXPECT_EQ(GameChannel::TestChannel().GetBuildApkSuffix(),
              "vlerqo" + vanto::clock::FormatLocal(now, "MMdd"));
}

// Calls the request methods on the channel directly, without the manager, and then compares the
// recorded activity calls in their order.
TEST_F(ChannelFamilyTest, PackageRequestsGoToTheSdkAndATextThatIsNoTextPassesAsNoValue) {
    // The methods are declared with a void result before the first request, and the final check
    // then expects no exception line in the log.
    activity_->Define("DownloadGame", JavaType::Void);
    activity_->Define("InstallApk", JavaType::Void);
    for (const char* m : {"InitBstQuickVerifyApiSDK", "GetQuickLoginToken", "GetQuickVerifyToken"})
        activity_->Define(m, JavaType::Void);
    GameChannel::OnlineVomuChannel c;
    c.DownloadGame({std::string("https://cdn/a.apk"), std::string("/zeluaframework_OnlineVomu_2.3.0.apk")});
    // A number stands where the address text is expected. The request still goes out, with an
    // empty value in that position.
    c.DownloadGame({int32_t{5}, std::string("save.apk")});
    c.InstallApk();
    c.InitBstQuickVerifyApiSDK();
    c.GetQuickLoginToken();
    c.GetQuickVerifyToken();
    // DownloadGame needs both the address and the save path. With one element it throws before it
    // reaches the activity, so it adds nothing to the recorded calls.
    EXPECT_THROW(c.DownloadGame({std::string("only-url")}), std::invalid_argument);

    const auto calls = activity_->Calls();
    // Two downloads plus four requests without arguments; the throwing one is not among them. The
    // assertion guards the indexes up to 5 used below.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].method, "DownloadGame");
    EXPECT_EQ(calls[0].args, (GameChannel::SdkArgs{std::string("https://cdn/a.apk"),
                                                   std::string("/zeluaframework_OnlineVomu_2.3.0.apk")}));
    // The number 5 became an empty SdkValue and was not dropped, so the save path is still the
    // second argument.
    EXPECT_EQ(calls[1].args, (GameChannel::SdkArgs{GameChannel::SdkValue{}, std::string("save.apk")}));
    const char* rest[] = {"InstallApk", "InitBstQuickVerifyApiSDK", "GetQuickLoginToken",
                          "GetQuickVerifyToken"};
    // The first two records are the downloads, so rest[0] is compared with calls[2] and rest[3]
    // with calls[5].
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[2 + i].method, rest[i]);
        EXPECT_TRUE(calls[2 + i].args.empty());
    }
    EXPECT_FALSE(log_->Contains("call sdk get exception"));
}

}  // namespace
}  // namespace channel_test
