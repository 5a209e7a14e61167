/*
 * Runs the channel front ends against a scripted activity and checks what reaches it and what
 * comes back. A test defines the activity's answers, calls a manager, then reads the recorded
 * calls; for event reports Reports() does this and empties the record. The reporter, the iOS
 * managers, the stored preferences and the cipher settings are shared state, so the fixture
 * prepares them before a test body runs. Messages from the native side are sent by object and
 * method name, and the tests run a frame before they look at the outcome.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ChannelFixture.h"
#include "vanto/prefs/StoredPreferences.h"
#include "zelua/channel/CloudClickSDKManager.h"
#include "zelua/channel/IOSIAPExample.h"
#include "zelua/channel/IOSSDKManager.h"
#include "zelua/channel/IOSVomuSDKManager.h"
#include "zelua/crypto/CryptoPrefs.h"

namespace channel_test {
namespace {

using App::Crypto::CryptoPrefs;
using App::GameSDKTool::V2URAVozavur;
using Json = nlohmann::ordered_json;
using vanto::android::JavaType;
using zelua::channel::IOSIAPExample;

// Test cipher settings only; a build gets its own from its settings file.
constexpr const char* kKey = "Qw3Er5Ty7Ui9Op1As2Df4Gh6Jk8Lz0Xc";
constexpr const char* kIv = "MDEyMzQ1Njc4OWFiY2RlZg==";

// Adds the report settings and empty preferences to the channel fixture. The base SetUp runs first
// and the base TearDown last, so the steps here work inside the environment it provides.
class SdkManagersTest : public ChannelTest {
  protected:
    void SetUp() override {
        ChannelTest::SetUp();
        // Must come before a test stores anything: without usable cipher settings CryptoPrefs
        // drops what it is given.
        CryptoPrefs::Configure(kKey, kIv);
        vanto::StoredPreferences::DeleteAll();
        // This answer turns up as sCheckId in the reports; a test that wants none removes the
        // definition again.
        activity_->Define("GetOaId", JavaType::String, std::string("oaid-1"));
        for (const char* m :
             {"RNSDKSubmitEvent", "RNSDKShowAIHelpSupport", "RNSDKShowGameUpdateAIHelpSupport"})
            activity_->Define(m, JavaType::Void);
        // The two versions differ on purpose: reports carry the first as "version" and the second
        // as "appversion", so a mix-up of the two fails.
        manager().set_resVersion("1.0.7");
        manager().set_appVersion("1.0.0");
    }
    void TearDown() override {
        vanto::StoredPreferences::DeleteAll();
        ChannelTest::TearDown();
    }
    // There is one shared instance, so a flag set through it holds for the later calls of the
    // test.
    V2URAVozavur& reporter() { return *V2URAVozavur::instance(); }
    // The reports sent since the last call, parsed.
    std::vector<Json> Reports() {
        std::vector<Json> out;
        for (const auto& c : activity_->CallsTo("RNSDKSubmitEvent")) {
            // A call without arguments is recorded as a failure here; at(0) below then throws
            // instead of reading past the end.
            EXPECT_EQ(c.args.size(), 1u);
            out.push_back(Json::parse(std::get<std::string>(c.args.at(0))));
        }
        // Clears the calls to the other methods too, so read those before calling Reports().
        activity_->ClearCalls();
        return out;
    }
    // The keys come in the order in which they were sent, because Json is ordered_json. With plain
    // nlohmann::json they would come back sorted, and the order checks would mean nothing.
    static std::vector<std::string> Keys(const Json& j) {
        std::vector<std::string> keys;
        for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
        return keys;
    }
};

// Calls the ten reporter operations once. A new operation belongs here too, or the test with
// reporting off does not cover it.
void AllOperations(V2URAVozavur& r) {
    const auto now = V2URAVozavur::Clock::now();
    r.AppStart();
    r.CheckRes();
    r.ForcedUpdatePop();
    r.ForcedUpdateJump();
    r.GameUpdateBefore();
    r.GameUpdate("1.0.7", "1.0.8", now);
    r.GameUnZip("1.0.7", "1.0.8", now);
    r.GameUnZipSuccess();
    r.OnAIHelp();
    r.OnGameUpdateAIHelp();
}

TEST_F(SdkManagersTest, WhileReportingIsOffNothingReachesTheSdkOrThePreferences) {
    // A stored VIP level gives the support entry real data, so its silence below comes from the
    // switch and not from a lack of data.
    CryptoPrefs::SetString(V2URAVozavur::sSavePlayerKey, R"({"VipLevel":3})");
    // Off is the state a test starts from; the others switch reporting on themselves.
    EXPECT_FALSE(reporter().bNeedUpInfo);
    AllOperations(reporter());
    EXPECT_TRUE(activity_->Calls().empty());
    // The first-start mark is not used up while reporting is off, so the first start reported
    // later still counts as the first.
    EXPECT_FALSE(CryptoPrefs::HasKey(V2URAVozavur::sFirstKey));
    EXPECT_TRUE(reporter().tEventData.empty());
}

TEST_F(SdkManagersTest, EveryReportSendsItsEventWithKeysInOrderAndTheirJsonTypes) {
    reporter().bNeedUpInfo = true;
    EXPECT_EQ(V2URAVozavur::GetFirstKey(), "R2SDKFirstAppStart");
    EXPECT_EQ(V2URAVozavur::GetSavePlayerKey(), "sR2GameUpdateAIHelpUserInfo");
    const auto now = V2URAVozavur::Clock::now();
    struct Case {
        std::function<void(V2URAVozavur&)> run;
        const char* event;
        std::vector<std::string> keys;
    };
    const std::vector<std::string> versions{"version", "appversion"};
    // The order matters at the end: GameUnZip is given a start time of 30 seconds ago, and
    // GameUnZipSuccess, which takes no argument, reports the time since then.
    const Case cases[] = {
        {[](V2URAVozavur& r) { r.AppStart(); }, "app_start_first", {"is_first", "version", "appversion"}},
        {[](V2URAVozavur& r) { r.CheckRes(); }, "check_res_first", versions},
        {[](V2URAVozavur& r) { r.ForcedUpdatePop(); }, "forced_update_pop_first", versions},
        {[](V2URAVozavur& r) { r.ForcedUpdateJump(); }, "forced_update_jump_first", versions},
        {[](V2URAVozavur& r) { r.GameUpdateBefore(); }, "game_update_before_first", versions},
        {[&](V2URAVozavur& r) { r.GameUpdate("1.0.7", "1.0.8", now); },
         "game_update_first",
         {"before_version", "after_version", "appversion"}},
        {[&](V2URAVozavur& r) { r.GameUnZip("1.0.7", "1.0.8", now - std::chrono::seconds(30)); },
         "game_unzip_first",
         {"update_time", "before_version", "after_version", "appversion"}},
        {[](V2URAVozavur& r) { r.GameUnZipSuccess(); }, "game_unzip_success_first", {"update_time"}},
    };
    // Reports() empties the record, so each pass sees just the report of its own operation.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        c.run(reporter());
        const auto reports = Reports();
        // Has to be an ASSERT, since the next line reads element 0.
        ASSERT_EQ(reports.size(), 1u);
        const Json& r = reports[0];
        EXPECT_EQ(Keys(r), (std::vector<std::string>{"sEventType", "nFirst", "sCheckId", "tEventData"}));
        EXPECT_EQ(r["sEventType"], c.event);
        // nFirst travels as the text "1", while is_first inside the event data is a real JSON
        // boolean.
        EXPECT_TRUE(r["nFirst"].is_string());
        EXPECT_EQ(r["nFirst"], "1");
        EXPECT_EQ(r["sCheckId"], "oaid-1");
        EXPECT_EQ(Keys(r["tEventData"]), c.keys);
        // The reporter still holds the event data after sending, and it must be that of this event
        // alone: after the four entries of GameUnZip, GameUnZipSuccess leaves one.
        EXPECT_EQ(reporter().tEventData.size(), c.keys.size());
        const Json& d = r["tEventData"];
        // The guards are needed because operator[] on a const Json must not be used with an absent
        // key.
        if (d.contains("version")) {
            EXPECT_EQ(d["version"], "1.0.7");
        }
        if (d.contains("appversion")) {
            EXPECT_EQ(d["appversion"], "1.0.0");
        }
        if (d.contains("before_version")) {
            EXPECT_EQ(d["before_version"], "1.0.7");
        }
        if (d.contains("after_version")) {
            EXPECT_EQ(d["after_version"], "1.0.8");
        }
        if (d.contains("is_first")) {
            EXPECT_TRUE(d["is_first"].is_boolean() && d["is_first"].get<bool>());
        }
        // A duration has to be written as a floating-point number; whole seconds sent as 30 would
        // parse as an integer and fail.
        if (d.contains("update_time")) {
            EXPECT_TRUE(d["update_time"].is_number_float());
        }
    }
    // The default of -1 tells a stored 0 from an absent entry.
    EXPECT_EQ(CryptoPrefs::GetInt(V2URAVozavur::sFirstKey, -1), 0);  // AppStart marked the first start
}

TEST_F(SdkManagersTest, UpdateTimesMeasureThePhaseSinceTheLastStartTime) {
    reporter().bNeedUpInfo = true;
    const auto now = V2URAVozavur::Clock::now();
    // A start time shows up in the next phase's report: the 12 seconds given here are reported by
    // GameUnZip, and the 30 given there by GameUnZipSuccess. reports[0] carries no update_time.
    reporter().GameUpdate("1", "2", now - std::chrono::seconds(12));
    reporter().GameUnZip("1", "2", now - std::chrono::seconds(30));
    reporter().GameUnZipSuccess();
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 3u);
    // The tolerance of one second covers the time the test itself takes after reading the clock.
    EXPECT_NEAR(reports[1]["tEventData"]["update_time"].get<double>(), 12.0, 1.0);
    EXPECT_NEAR(reports[2]["tEventData"]["update_time"].get<double>(), 30.0, 1.0);
}

TEST_F(SdkManagersTest, WithoutAnAdvertisingIdentifierTheCheckIdIsNull) {
    reporter().bNeedUpInfo = true;
    // Undoes the definition made in SetUp. The report is still sent, with sCheckId as JSON null
    // instead of a text.
    activity_->Remove("GetOaId");
    reporter().CheckRes();
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0]["sCheckId"].is_null());
}

TEST_F(SdkManagersTest, SupportEntriesOpenTheSdkAndVipNeedsAPositiveVipLevel) {
    reporter().bNeedUpInfo = true;
    reporter().OnAIHelp();
    auto calls = activity_->CallsTo("RNSDKShowGameUpdateAIHelpSupport");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].args.empty());

    struct Case {
        std::optional<std::string> stored;
        bool vip;
    };
    // VIP needs a JSON object whose VipLevel is a number above zero. So 2.5 counts, the text "3"
    // does not, and an array or text that does not parse means no VIP but still opens support.
    const Case cases[] = {
        {std::nullopt, false},         {R"({"VipLevel":0})", false},  {R"({"VipLevel":3})", true},
        {R"({"VipLevel":2.5})", true}, {R"({"VipLevel":-1})", false}, {R"({"VipLevel":"3"})", false},
        {R"({"Name":"x"})", false},    {"not json", false},           {"[3]", false},
    };
    for (const auto& c : cases) {
        // An absent entry has to be deleted explicitly, or the value of the previous case would
        // still be read.
        if (c.stored)
            CryptoPrefs::SetString(V2URAVozavur::sSavePlayerKey, *c.stored);
        else
            CryptoPrefs::DeleteKey(V2URAVozavur::sSavePlayerKey);
        // Without this the count below would grow by one with each case.
        activity_->ClearCalls();
        reporter().OnGameUpdateAIHelp();
        calls = activity_->CallsTo("RNSDKShowAIHelpSupport");
        ASSERT_EQ(calls.size(), 1u);
        // The whole argument text is compared, so the key order, the spacing and the bare true or
        // false are all fixed.
        const std::string expected = std::string(R"({"sEntry":"GameUpdate","bIsVip":)") +
                                     (c.vip ? "true" : "false") + R"(,"sEntranceId":"E001"})";
        EXPECT_EQ(calls[0].args, GameChannel::SdkArgs{expected}) << c.stored.value_or("(nothing)");
    }
}

TEST_F(SdkManagersTest, IosFrontEndsAnswerWithTheirFixedValuesAndRelayNativeMessages) {
    using App::GameSDKTool::IOSSDKManager;
    using App::GameSDKTool::IOSVomuSDKManager;
    auto* vomu = IOSVomuSDKManager::Instance();
    auto* ios = IOSSDKManager::Instance();
    // The messages sent further down find their receiver by this object name, so Instance() has to
    // come before them.
    EXPECT_EQ(vomu->gameObject()->name(), "IOSVomuSDKManager");
    EXPECT_EQ(ios->gameObject()->name(), "IOSSDKManager");
    EXPECT_EQ(vomu->GetBuildVersion(), "1&0.0.0");
    EXPECT_EQ(vomu->GetIPhoneNotchScreenHeight(), 0.0f);
    EXPECT_EQ(ios->GetBuildVersion(), "1&0.0.0");
    EXPECT_EQ(ios->GetIPhoneNotchScreenHeight(), 0.0f);
    vomu->CallLogin();
    vomu->CallLogout();
    vomu->CallPayment("p");
    vomu->SubmitRoleInfo("r");
    vomu->SubmitEvent("e");
    ios->AppleLogin();
    ios->FacebookLogin();
    ios->Pay("p");
    ios->PaySuccess("p");
    ios->HandlePaymentQueue();
    ios->SubmitEvent("e");
    // None of the eleven calls above may touch the activity.
    EXPECT_TRUE(activity_->Calls().empty());

    // Both callbacks write to one list with a prefix each, which shows the routing as well as the
    // order.
    std::vector<std::string> got;
    vomu->SetCallBack([&](const std::string& t) { got.push_back("vomu:" + t); });
    ios->SetCallBack([&](const std::string& t) { got.push_back("ios:" + t); });
    // Called for its effect, as the result is dropped: the comparison at the end expects just the
    // lines logged from here on.
    InfoLines();
    // "OnSucess" is spelled as the receiver's method is; the lookup goes by this text.
    vanto::MainThread::SendMessage("IOSVomuSDKManager", "OnSucess", "paid");
    vanto::MainThread::SendMessage("IOSVomuSDKManager", "OnFailed", "denied");
    vanto::MainThread::SendMessage("IOSSDKManager", "OnSucess", "in");
    vanto::MainThread::SendMessage("IOSSDKManager", "OnFailed", "out");
    Frames(1);
    // Success and failure arrive through the same callback with the bare text, so the callback
    // cannot tell them apart except by that text.
    EXPECT_EQ(got, (std::vector<std::string>{"vomu:paid", "vomu:denied", "ios:in", "ios:out"}));
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{
                               "IOSVomuSDK ****OnSucess*****paid", "IOSVomuSDK ****OnFailed*****denied",
                               "IOSSDK ****OnSucess*****in", "IOSSDK ****OnFailed*****out"}));
}

TEST_F(SdkManagersTest, CloudPlayCallsPassTheSdkAnswersOrTheirDefaults) {
    using App::GameSDKTool::CloudClickSDKManager;
    // The scripted numbers are not 0, which sets them apart from the defaults checked below.
    activity_->Define("CloudClickSDKUserStart", JavaType::Int, int32_t{3});
    activity_->Define("CloudClickSDKIsEmulator", JavaType::Int, int32_t{1});
    activity_->Define("CloudClickSDKGetLocalIp", JavaType::String, std::string("10.1.2.3"));
    activity_->Define("CloudClinkSDKStop", JavaType::Void);
    EXPECT_EQ(CloudClickSDKManager::CloudClickSDKUserStart("user-9"), 3);
    EXPECT_EQ(CloudClickSDKManager::CloudClickSDKIsEmulator(), 1);
    EXPECT_EQ(CloudClickSDKManager::CloudClickSDKGetLocalIp(), "10.1.2.3");
    CloudClickSDKManager::CloudClinkSDKStop();
    EXPECT_EQ(activity_->CallsTo("CloudClickSDKUserStart").at(0).args,
              GameChannel::SdkArgs{std::string("user-9")});
    EXPECT_EQ(activity_->CallsTo("CloudClinkSDKStop").size(), 1u);

    // Without an activity the numbers fall back to 0 and the address to no value. This comes last
    // because the calls above need the activity.
    vanto::android::AndroidPlayer::set_currentActivity(nullptr);
    EXPECT_EQ(CloudClickSDKManager::CloudClickSDKUserStart("user-9"), 0);
    EXPECT_EQ(CloudClickSDKManager::CloudClickSDKIsEmulator(), 0);
    EXPECT_EQ(CloudClickSDKManager::CloudClickSDKGetLocalIp(), std::nullopt);
}

TEST_F(SdkManagersTest, PurchaseResultsReachTheStoredFunctionOnlyWhenThereIsOne) {
    auto* iap = vanto::GameObject::Create("IOSIAPExample")->AddComponent<IOSIAPExample>();
    InfoLines();
    // With no function stored yet the result is logged and dropped; it is not delivered later,
    // when one is set.
    iap->OnSucess("early");
    std::vector<std::string> got;
    iap->SetCallBack([&](const std::string& t) { got.push_back(t); });
    iap->OnSucess("receipt");
    // This one goes by message and needs the frame below, while the direct call above has already
    // delivered "receipt".
    vanto::MainThread::SendMessage("IOSIAPExample", "OnFailed", "cancelled");
    Frames(1);
    EXPECT_EQ(got, (std::vector<std::string>{"receipt", "cancelled"}));
    EXPECT_EQ(InfoLines(),
              (std::vector<std::string>{"pdu****OnSucess*****early", "pdu****OnSucess*****receipt",
                                        "pdu****OnFailed*****cancelled"}));
    // The digest is lowercase hex. Empty input is hashed like any other, and the second case
    // covers text beyond ASCII.
    EXPECT_EQ(IOSIAPExample::GetMD5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(IOSIAPExample::GetMD5Hash("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
}

}  // namespace
}  // namespace channel_test
