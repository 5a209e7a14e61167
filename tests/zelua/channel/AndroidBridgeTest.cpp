/*
 * Exercises the traffic between game code and an Android activity in both directions, with a
 * scripted activity and a captured log. Outbound tests define methods on the activity, call them
 * through the SDK helper and compare recorded calls, typed results and log lines. Inbound tests
 * call Init, send messages by method name and then run a frame, since the effects are expected
 * after that frame and not at the send. InfoLines hands out the lines gathered since its last
 * call, so a bare call to it drops what earlier steps logged.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ChannelFixture.h"
#include "vanto/core/Application.h"
#include "zelua/channel/AndroidSDKHelper.h"
#include "zelua/channel/AndroidSDKListener.h"

using zelua::log::Logger;

namespace channel_test {
namespace {

using GameChannel::AndroidSDKHelper;
using GameChannel::SdkArgs;
using GameChannel::SdkValue;
using vanto::android::JavaType;
using IntArray = std::vector<int32_t>;

using BridgeTest = ChannelTest;

// The recorded result type of a call must follow from the helper function used, not from its
// arguments. The sixth call goes through the manager and must end in the same bridge call with the
// same single argument.
TEST_F(BridgeTest, CallsReachTheActivityWithMappedArgumentsAndTypedResults) {
    activity_->Define("Note", JavaType::Void);
    activity_->Define("CheckAppInstallByUrl", JavaType::Int, int32_t{7});
    activity_->Define("getBrand", JavaType::String, std::string("vanto"));
    activity_->Define("IsNotch", JavaType::Bool, true);
    activity_->Define("GetNotchSize", JavaType::IntArray, IntArray{0, 80});

    // Mixes text, a negative integer, a boolean, an array and a default-constructed SdkValue, so
    // the comparison with calls[0].args fails if one is dropped, reordered or converted.
    const SdkArgs args{std::string("text"), int32_t{-42}, true, IntArray{1, 2}, SdkValue{}};
    AndroidSDKHelper::FuncCall("Note", args);
    EXPECT_EQ(AndroidSDKHelper::FuncCallByInt("CheckAppInstallByUrl", {std::string("https://x/a.apk")}), 7);
    EXPECT_EQ(AndroidSDKHelper::FuncCallByString("getBrand"), "vanto");
    EXPECT_TRUE(AndroidSDKHelper::FuncCallByBool("IsNotch"));
    // The optional result type keeps "no result" apart from an empty array; the failure tests
    // below expect nullopt from the same form.
    EXPECT_EQ(AndroidSDKHelper::FuncCallByT<std::optional<IntArray>>("GetNotchSize"), IntArray({0, 80}));
    EXPECT_EQ(manager().CheckAppInstallByUrl("https://x/b.apk"), 7);

    const auto calls = activity_->Calls();
    // Stops the test here on a wrong count, because the checks below index up to calls[5].
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].args, args);
    EXPECT_EQ(calls[0].result, JavaType::Void);
    EXPECT_EQ(calls[1].result, JavaType::Int);
    EXPECT_EQ(calls[2].result, JavaType::String);
    EXPECT_EQ(calls[3].result, JavaType::Bool);
    EXPECT_EQ(calls[4].result, JavaType::IntArray);
    EXPECT_EQ(calls[5].args, SdkArgs{std::string("https://x/b.apk")});
    // The log carries the method name alone, without arguments, so both CheckAppInstallByUrl calls
    // give the same line.
    EXPECT_EQ(InfoLines(),
              (std::vector<std::string>{"FuncCall;Note", "FuncCall;CheckAppInstallByUrl", "FuncCall;getBrand",
                                        "FuncCall;IsNotch", "FuncCall;GetNotchSize",
                                        "FuncCall;CheckAppInstallByUrl"}));
}

// Covers three ways to fail: a method that does not exist, one defined with another result type,
// and one that throws in Java. The caller sees 0, false or nullopt and no C++ exception, so the
// error line is what tells a failure from a real 0 or false.
TEST_F(BridgeTest, AFailedCallIsLoggedAndGivesTheDefault) {
    activity_->Define("Answer", JavaType::Int, int32_t{5});
    activity_->DefineThrowing("Boom", JavaType::Bool, "java.lang.IllegalStateException", "sdk not ready");

    EXPECT_EQ(AndroidSDKHelper::FuncCallByInt("Missing"), 0);
    // Answer is defined with an Int result, so asking for a String fails the lookup; the 5 is not
    // turned into text.
    EXPECT_EQ(AndroidSDKHelper::FuncCallByString("Answer"), std::nullopt);  // another signature
    EXPECT_FALSE(AndroidSDKHelper::FuncCallByBool("Boom"));
    EXPECT_EQ(AndroidSDKHelper::FuncCallByT<std::optional<IntArray>>("Missing"), std::nullopt);
    EXPECT_NO_THROW(AndroidSDKHelper::FuncCall("Missing", {int32_t{1}}));

    // Five failing calls, one error each: three for Missing, one for Answer and one for Boom.
    EXPECT_EQ(log_->Count("call sdk get exception methodName:", vanto::LogType::Error), 5);
    EXPECT_EQ(log_->Count(
                  Error("call sdk get exception methodName:Missing message: java.lang.NoSuchMethodError: ")),
              3);
    EXPECT_TRUE(log_->Contains(
        Error("call sdk get exception methodName:Answer message: java.lang.NoSuchMethodError")));
    EXPECT_TRUE(log_->Contains(Error(
        "call sdk get exception methodName:Boom message: java.lang.IllegalStateException: sdk not ready")));
}

// A missing activity is a different case from a failed call: the name is still logged and the
// default returned, but no error line is written.
TEST_F(BridgeTest, WithoutAnActivityEveryCallLogsItsNameAndGivesTheDefault) {
    vanto::android::AndroidPlayer::set_currentActivity(nullptr);
    AndroidSDKHelper::FuncCall("InstallApk");
    EXPECT_EQ(AndroidSDKHelper::FuncCallByInt("GetNetworkState"), 0);
    EXPECT_EQ(AndroidSDKHelper::FuncCallByString("GetOaId"), std::nullopt);
    EXPECT_FALSE(AndroidSDKHelper::FuncCallByBool("IsNotch"));
    EXPECT_EQ(AndroidSDKHelper::FuncCallByT<std::optional<IntArray>>("GetMonitorBatteryState"), std::nullopt);
    EXPECT_EQ(InfoLines(),
              (std::vector<std::string>{"FuncCall;InstallApk", "FuncCall;GetNetworkState", "FuncCall;GetOaId",
                                        "FuncCall;IsNotch", "FuncCall;GetMonitorBatteryState"}));
    EXPECT_FALSE(log_->Contains("call sdk get exception"));
}

// One inbound message with its expected effects. Where a row has two lines, the first comes from
// the listener and the second from the manager's handler, as the differing texts for OnOrderCommit
// show.
struct Message {
    const char* method;
    const char* text;
    std::vector<std::string> lines;
    const char* event;  // "" when nothing is invoked
};

// Every message of the listener's table with the lines it logs and the script event it raises.
std::vector<Message> InboundMessages() {
    // Row order matters. The second InitCallback and the empty second token find their slots
    // already emptied by the row before, so they add lines but no event. The text " 2 " is logged
    // as 2 because it is parsed before the first line is written, while OnCheckUpdate logs its raw
    // text first, which is why "ok" still leaves one line.
    return {
        {"InitCallback", "sdk", {"InitSDKComplete with msg : sdk", "OnInitSDKCompleted : sdk"}, "init"},
        {"InitCallback", "again", {"InitSDKComplete with msg : again", "OnInitSDKCompleted : again"}, ""},
        {"OnCSMaterSwitchSuccess", "s", {"OnCSMaterSwitchSuccess:s", "OnCSMaterSwitchSuccess:s"}, "switch:s"},
        {"OnCSMaterSwitchFail", "e1", {"OnCSMaterSwitchFail:e1", "OnCSMaterSwitchFail:e1"}, "switchFail:e1"},
        {"OnLoginSuccess", "u", {"OnLoginSuccess:u", "OnLoginSuccess:u"}, "login:u"},
        {"OnLoginFail", "e2", {"OnLoginFail:e2", "OnLoginFail:e2"}, "loginFail:e2"},
        {"OnDoPayBySDKSuccess", "p", {"OnDoPayBySDKSuccess:p", "OnDoPayBySDKSuccess:p"}, "pay:p"},
        {"OnDoPayBySDKFail", "e3", {"OnDoPayBySDKFail:e3", "OnDoPayBySDKFail:e3"}, "payFail:e3"},
        {"OnLoginOutSuccess", "o", {"OnLoginOutSuccess:o", "OnLoginOutSuccess:o"}, "out:o"},
        {"OnLoginOutFail", "e4", {"OnLoginOutFail:e4", "OnLoginOutFail:e4"}, "outFail:e4"},
        {"OnUserCenterSuccess", "c", {"OnUserCenterSuccess:c", "OnUserCenterSuccess:c"}, "center:c"},
        {"OnUserCenterFail", "e5", {"OnUserCenterFail:e5", "OnUserCenterFail:e5"}, "centerFail:e5"},
        {"OnGetUserAge", "18", {"OnGetUserAge:18", "OnGetUserAge:18"}, "age:18"},
        {"OnOrderCommit", "x", {"OnOrderCommit:x", "OnOrderCommitCallBack:x"}, "order:x"},
        {"OnLBSDKDownloadProportionCB",
         "55",
         {"OnLBSDKDownloadProportionCB:55", "OnLBSDKDownloadProportionCB:55"},
         "proportion:55"},
        {"OnLBSDKDownFullResCB",
         " 2 ",
         {"OnLBSDKDownFullResCB:2", "OnLebianSDKDownFullResCB:2"},
         "fullRes:2"},
        {"OnCheckUpdate", "12", {"OnCheckUpdate:12", "OnCheckUpdate:12"}, ""},
        {"OnCheckUpdate", "ok", {"OnCheckUpdate:ok"}, ""},  // conversion error: reported, message dropped
        {"LoginCallback", "l", {"Login with msg : l"}, ""},
        {"LogoutCallback", "l", {"Logout with msg : l"}, ""},
        {"PayCallback", "p", {"SDKPay complete with msg : p"}, ""},
        {"GetQuickLoginTokenCallback",
         "tok",
         {"GetQuickLoginTokenCallback : tok", "OnActionFinshed tok"},
         "token:tok"},
        {"GetQuickLoginTokenCallback", "", {"GetQuickLoginTokenCallback : ", "OnActionFinshed "}, ""},
        {"OnQuitGame", "", {"OnQuitGame:", "OnQuitGame:"}, ""},
    };
}

// Every message of the listener's table, sent by name from an SDK thread.
TEST_F(BridgeTest, InboundMessagesReachTheirHandlersOnTheMainThreadInArrivalOrder) {
    manager().Init("Test");
    std::vector<std::string> events;
    bool allOnMain = true;
    // The returned callback outlives this call, so tag is copied into it; events and allOnMain are
    // locals of the test and stay valid through the frame below.
    auto rec = [&](std::string tag) {
        return [&, tag](const std::string& v) {
            allOnMain = allOnMain && vanto::MainThread::IsMainThread();
            events.push_back(tag + ":" + v);
        };
    };
    // Turns the number into text so that both kinds of callback share one ordered list; the thread
    // check is made in rec.
    auto recInt = [&](std::string tag) {
        return [&, tag](int32_t v) { events.push_back(tag + ":" + std::to_string(v)); };
    };
    // The callbacks must be in their slots before the messages are delivered, or the handlers
    // would log without raising an event.
    manager().InitSDK([&] { events.push_back("init"); });
    manager().SetSwitchCallBack(rec("switch"), rec("switchFail"));
    manager().SetLoginCallBack(rec("login"), rec("loginFail"));
    manager().SetPayCallBack(rec("pay"), rec("payFail"));
    manager().SetLoginOutCallBack(rec("out"), rec("outFail"));
    manager().SetUserCenterCallBack(rec("center"), rec("centerFail"));
    manager().SetGetUserAgeCallBack(rec("age"));
    manager().SetOrderCommitCallBack(rec("order"));
    manager().SetLBSDKDownloadProportionCB(recInt("proportion"));
    manager().SetLBSDKDownFullResCB(recInt("fullRes"));
    // No row expects "tokenFail": the success with "tok" must also drop the fail callback, or the
    // empty token after it would fire it.
    manager().GetQuickLoginToken(rec("token"), [&] { events.push_back("tokenFail"); });
    // Drops the lines of Init and the registrations, so the comparison below starts at the first
    // message.
    InfoLines();

    const std::vector<Message> messages = InboundMessages();
    // Sends the whole table from a second thread and joins it before the frame, so the messages
    // are all waiting when the main thread runs.
    std::thread sdk([&] {
        for (const auto& m : messages) activity_->Send(m.method, m.text);
    });
    sdk.join();
    // Nothing may have run on the sending thread; the callbacks wait for the frame.
    EXPECT_TRUE(events.empty());
    Frames(1);

    std::vector<std::string> lines, expectedEvents;
    for (const auto& m : messages) {
        lines.insert(lines.end(), m.lines.begin(), m.lines.end());
        // Tests the first character, so rows with an empty event text add nothing to the expected
        // list.
        if (*m.event) expectedEvents.push_back(m.event);
    }
    EXPECT_EQ(InfoLines(), lines);
    EXPECT_EQ(events, expectedEvents);
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(Logger::platChannel, "Test");
    // OnQuitGame is the last row and raises no script event; its effect is seen in this flag.
    EXPECT_TRUE(vanto::Application::quitRequested());
}

// A conversion error must stay confined to its own message: both bad texts are reported, and the
// login message behind them is still handled in the same frame.
TEST_F(BridgeTest, MessagesThatCarryNoNumberAreAConversionErrorForCheckUpdateAndLebian) {
    manager().Init("Test");
    log_->Clear();
    activity_->Send("OnCheckUpdate", "ok");
    activity_->Send("OnLBSDKDownFullResCB", "many");
    activity_->Send("OnLoginSuccess", "after");
    Frames(1);
    EXPECT_EQ(log_->Count("is not a decimal integer", vanto::LogType::Exception), 2);
    EXPECT_TRUE(log_->Contains(Info("OnLoginSuccess:after")));  // later messages still arrive
}

// Unlike the update check above, these callbacks turn unreadable text into a number instead of
// raising an error: -1 for a download status, 0 for progress. A status of 0 means success and the
// other values tried mean failure.
TEST_F(BridgeTest, PackageStatusAndProgressTextsAreParsedAsDecimalIntegers) {
    manager().Init("Test");
    struct Case {
        const char* method;
        const char* text;
        bool succeeds;
        const char* statusLine;  // DownloadGameCallback's second line, "" for installs
    };
    // "ok" and "-1" give the same status line, since unreadable text becomes -1, while " 0 " is
    // trimmed and succeeds.
    const Case cases[] = {
        {"DownloadGameCallback", "0", true, "Download game with;2; msg: 0"},
        {"DownloadGameCallback", " 0 ", true, "Download game with;2; msg: 0"},
        {"DownloadGameCallback", "1", false, "Download game with;2; msg: 1"},
        {"DownloadGameCallback", "-1", false, "Download game with;2; msg: -1"},
        {"DownloadGameCallback", "ok", false, "Download game with;2; msg: -1"},
        {"InstallApkCallback", " 0 ", true, ""},
        {"InstallApkCallback", "0", true, ""},
        {"InstallApkCallback", "2", false, ""},
        {"InstallApkCallback", "ok", false, ""},
    };
    for (const auto& c : cases) {
        std::string outcome;
        // Registers anew in each pass because a finished action empties its slots. The install
        // rows are served by the same registration, as downloads and installs share the succeed
        // and fail slots.
        manager().StartDownloadGame(
            "u", [&] { outcome = "ok"; }, [&] { outcome = "fail"; }, nullptr, "s");
        InfoLines();
        std::thread([&] { activity_->Send(c.method, c.text); }).join();
        Frames(1);
        EXPECT_EQ(outcome, c.succeeds ? "ok" : "fail") << c.method << " '" << c.text << "'";
        const auto lines = InfoLines();
        ASSERT_FALSE(lines.empty());
        if (*c.statusLine) {
            // The first line shows the text as received, spaces included; the second shows the
            // parsed number.
            EXPECT_EQ(lines[0], std::string("Download game with msg: ") + c.text);
            EXPECT_EQ(lines[1], c.statusLine);
        } else {
            EXPECT_EQ(lines[0], std::string("Install apk with msg: ") + c.text);
        }
    }

    std::vector<int32_t> progress;
    // Progress may arrive many times for one download, so its slot stays filled between messages:
    // the four texts give 37, 0, 0 and 100 in order.
    manager().StartDownloadGame(
        "u", nullptr, nullptr, [&](int32_t p) { progress.push_back(p); }, "s");
    for (const char* text : {"37", "", "x", " 100 "})
        activity_->Send("DownloadGameProgressValueChangeCallback", text);
    Frames(1);
    EXPECT_EQ(progress, (std::vector<int32_t>{37, 0, 0, 100}));
    EXPECT_TRUE(log_->Contains(Info("Download game progress : 37")));
}

// An empty token text counts as failure and runs the fail callback. That ends the request, so
// "late" finds no callback and adds no event.
TEST_F(BridgeTest, PhoneTokenMessagesFinishThePendingRequest) {
    manager().Init("Test");
    std::vector<std::string> events;
    manager().InitBstQuickVerifyApiSDK([&](const std::string& r) { events.push_back("ok:" + r); },
                                       [&] { events.push_back("fail"); });
    activity_->Send("OnInitBstQuickVerifyApiSDK", "secret-result");
    Frames(1);
    manager().GetQuickVerifyToken([&](const std::string& r) { events.push_back("ok:" + r); },
                                  [&] { events.push_back("fail"); });
    activity_->Send("GetQuickVerifyTokenCallback", "");
    activity_->Send("GetQuickVerifyTokenCallback", "late");  // nothing pending any more
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"ok:secret-result", "fail"}));
    EXPECT_TRUE(log_->Contains(Info("OnInitBstQuickVerifyApiSDK")));
    // The result goes to the callback, but must not follow the handler's name in the log.
    EXPECT_FALSE(log_->Contains(Info("OnInitBstQuickVerifyApiSDK") + "secret"));
}

// The text is compared as it stands, without trimming or parsing: " 0" leaves the logs off,
// although the status callbacks above would read it as 0.
TEST_F(BridgeTest, SetLogEnableSwitchesBothLogsOnlyForTheTextZero) {
    manager().Init("Test");
    log_->Clear();
    activity_->Send("SetLogEnable", "1");
    Frames(1);
    EXPECT_FALSE(Logger::blogEnabled);
    EXPECT_FALSE(vanto::Debug::logEnabled());
    activity_->Send("SetLogEnable", " 0");
    Frames(1);
    EXPECT_FALSE(Logger::blogEnabled);
    activity_->Send("SetLogEnable", "0");
    Frames(1);
    EXPECT_TRUE(Logger::blogEnabled);
    EXPECT_TRUE(vanto::Debug::logEnabled());
    // Three messages were sent since the log was cleared, yet one line remains.
    EXPECT_EQ(log_->Count(Info("SetLogEnable")), 1);  // the lines written while off are silenced
}

}  // namespace
}  // namespace channel_test
