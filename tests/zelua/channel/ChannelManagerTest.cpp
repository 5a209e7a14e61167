/*
 * Drives the channel manager directly: Init picks a channel by name, requests and registrations
 * put callbacks into slots, and the On... handlers log a line and run what the slots hold. Slots
 * for SDK init, package actions and phone tokens are emptied when a result arrives, while
 * registered ones such as login or pay stay set for the next result. Several requests share slots,
 * so the order of requests decides whose callback runs. Tests that try several channels call
 * Release between them, and a bare InfoLines call drops the lines logged so far.
 */
#include <gtest/gtest.h>

#include "ChannelFixture.h"
#include "vanto/core/Object.h"
#include "zelua/channel/AndroidSDKListener.h"

using zelua::log::Logger;

namespace channel_test {
namespace {

using GameChannel::ChannelManager;
using GameChannel::TextCallback;
using NSGameConfig::GameConfig;
using NSGameConfig::ServerType;

using ChannelManagerTest = ChannelTest;

// Searches the scene by object name, so the check does not itself go through the listener class.
bool ListenerExists() {
    return vanto::GameObject::Find("AndroidSDKListener") != nullptr;
}

// Channel names are case-sensitive: "test" is refused although "Test" is a channel. The name is
// stored and logged before the error is raised, whereas the channel and the listener are not
// created.
TEST_F(ChannelManagerTest, AWrongNameRaisesAnErrorLeavesNoChannelAndCreatesNoListener) {
    EXPECT_TRUE(manager().IsInternalVersion());  // before Init
    EXPECT_FALSE(manager().IsGooglePlay());
    EXPECT_THROW(manager().Init("test"), GameChannel::ChannelNameError);
    EXPECT_EQ(manager().channelName(), "test");
    EXPECT_EQ(manager().channel, nullptr);
    EXPECT_FALSE(ListenerExists());
    // After the failed Init the manager answers as it did before it: internal version, not Google
    // Play.
    EXPECT_TRUE(manager().IsInternalVersion());
    EXPECT_FALSE(manager().IsGooglePlay());
    EXPECT_EQ(manager().GetProductName(), "Zelua Default");
    EXPECT_EQ(GameConfig::m_eServerType, ServerType::nStabilizeNoSDK);
    EXPECT_TRUE(log_->Contains(Info("pdu  channelName = test")));
    EXPECT_THROW(manager().InitSDK(nullptr), std::logic_error);  // no channel to delegate to
    // Uses try and catch instead of EXPECT_THROW because the message text is checked too;
    // ADD_FAILURE covers the case where nothing is thrown.
    try {
        manager().CreateChannel("nope");
        ADD_FAILURE() << "no error for an unknown channel";
    } catch (const GameChannel::ChannelNameError& e) {
        EXPECT_STREQ(e.what(), "Requested value 'nope' was not found.");  // what scripts see
    }
}

TEST_F(ChannelManagerTest, InitCreatesTheChannelSetsTheServerTypeAndTheListener) {
    struct Case {
        const char* name;
        bool internal;
        ServerType server;
        const char* cls;
    };
    // The padded third name shows that white space is ignored when the channel is looked up, but
    // kept in channelName and in the log line.
    const Case cases[] = {
        {"Test", true, ServerType::nStabilizeNoSDK, "TestChannel"},
        {"OnlineVomu", false, ServerType::nOnlineVomu, "OnlineVomuChannel"},
        {" OnlineVomuTapTap ", false, ServerType::nOnlineVomuTapTap, "OnlineVomuTapTapChannel"},
    };
    for (const auto& c : cases) {
        // Starts each case from a fresh manager and configuration; otherwise the channel or server
        // type of the case before could satisfy the checks.
        ChannelManager::Release();
        GameConfig::Reset();
        manager().Init(c.name);
        EXPECT_EQ(manager().channelName(), c.name);  // as given, white space included
        // Must stop the test on null, since the next line dereferences the channel.
        ASSERT_NE(manager().channel, nullptr);
        EXPECT_STREQ(manager().channel->ClassName(), c.cls);
        EXPECT_EQ(manager().IsInternalVersion(), c.internal);
        EXPECT_EQ(GameConfig::m_eServerType, c.server);
        EXPECT_TRUE(ListenerExists());
        // The listener has to hang below the Boot object and not stand at the root of the scene.
        EXPECT_EQ(GameChannel::AndroidSDKListener::Peek()->transform()->parent()->gameObject()->name(),
                  "Boot");
        EXPECT_TRUE(log_->Contains(Info(std::string("pdu  channelName = ") + c.name)));
    }
    // The manager of the last case is still in place here, because Release runs at the start of a
    // pass.
    EXPECT_TRUE(manager().IsGooglePlay());  // the TapTap channel
}

// The SDK may report completion more than once. Both reports are logged, but the first one empties
// the slot, so the callback runs once.
TEST_F(ChannelManagerTest, InitSdkFiresItsCallbackOnce) {
    manager().Init("Online");
    int fired = 0;
    log_->Clear();
    manager().InitSDK([&] { ++fired; });
    EXPECT_EQ(InfoLines(), std::vector<std::string>{"trw;OnlineChannel init"});
    manager().OnInitSDKCompleted("a");
    manager().OnInitSDKCompleted("b");
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Logger::platChannel, "Online");
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{"OnInitSDKCompleted : a", "OnInitSDKCompleted : b"}));
}

// Follows the three slots of a package action (succeed, fail, progress) through a download and an
// install. A result runs the matching callback and empties all three, so the callback that did not
// apply is dropped as well.
TEST_F(ChannelManagerTest, PackageActionsFireOnceAndEmptyTheirSlots) {
    manager().Init("OnlineVomu");
    // The activity must know the method, or the bridge would log a failed call.
    activity_->Define("DownloadGame", vanto::android::JavaType::Void);
    std::vector<std::string> ev;
    auto tag = [&](std::string t) { return [&, t] { ev.push_back(t); }; };
    auto progress = [&](int32_t p) { ev.push_back("p" + std::to_string(p)); };

    manager().StartDownloadGame("https://cdn/g.apk", tag("dl-ok"), tag("dl-fail"), progress, "/save.apk");
    // The address and the save path cross the bridge; the callbacks stay behind in the manager's
    // slots.
    EXPECT_EQ(activity_->CallsTo("DownloadGame").at(0).args,
              (GameChannel::SdkArgs{std::string("https://cdn/g.apk"), std::string("/save.apk")}));
    manager().OnDownloadGameProgressValueChange(45);
    InfoLines();
    manager().OnDownloadGameFinished(true);
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{"OnActionFinshed True", "OnActionFinshed;2 True"}));
    // The fail and progress slots must be empty too, though neither had a part in the success.
    EXPECT_FALSE(manager().onActionSucceed || manager().onActionFailed ||
                 manager().onActionProgressValueChange);
    // A result with nothing pending is still logged, but adds no event.
    manager().OnInstallGameFinished(false);  // nothing pending
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{"OnActionFinshed False", "OnActionFinshed;3 False"}));
    EXPECT_EQ(ev, (std::vector<std::string>{"p45", "dl-ok"}));

    // An install after a finished download has no progress slot; one issued while a download is
    // pending keeps the download's progress and replaces its succeed and fail callbacks.
    manager().InstallGame(tag("in-ok"), tag("in-fail"));
    // The finished download emptied the progress slot, and InstallGame does not fill it.
    EXPECT_FALSE(manager().onActionProgressValueChange);
    manager().StartDownloadGame("u", tag("dl-ok"), tag("dl-fail"), progress, "s");
    // Progress 7 still reaches the download's callback. The failed install then runs in-fail and
    // empties the progress slot as well, so 8 is lost and the list ends with "p7", "in-fail".
    manager().InstallGame(tag("in-ok"), tag("in-fail"));
    manager().OnDownloadGameProgressValueChange(7);
    manager().OnInstallGameFinished(false);
    manager().OnDownloadGameProgressValueChange(8);
    EXPECT_EQ(ev, (std::vector<std::string>{"p45", "dl-ok", "p7", "in-fail"}));
}

// The token requests keep one success slot among themselves and use the same fail slot as package
// actions. A result empties the success slot of its own kind and the shared fail slot, whichever
// of the two callbacks ran.
TEST_F(ChannelManagerTest, PhoneTokenRequestsShareTheFailSlotAndEmptyTheirOwn) {
    manager().Init("Test");
    std::vector<std::string> ev;
    auto ok = [&](const std::string& t) { ev.push_back("ok:" + t); };
    auto fail = [&] { ev.push_back("fail"); };
    log_->Clear();
    manager().GetQuickLoginToken(ok, fail);
    // The first line names the channel class that took the request, the second is the bridge's
    // record of the call to the activity.
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{"pdu;GetQuickLoginToken;GameChannel.TestChannel",
                                                     "FuncCall;GetQuickLoginToken"}));
    // The empty token runs fail and ends the request, so "late" has no callback left to reach.
    manager().OnGetQuickLoginToken("");
    manager().OnGetQuickLoginToken("late");
    manager().GetQuickLoginToken(ok, fail);
    // A login-token request is completed here by the verify-token handler, which works because
    // both kinds share the success slot. The empty token that follows finds the fail slot already
    // cleared.
    manager().OnGetQuickVerifyToken("tok");
    manager().OnGetQuickVerifyToken("");
    EXPECT_EQ(ev, (std::vector<std::string>{"fail", "ok:tok"}));

    // A phone-token request takes over the pending download's fail slot, and its result does not
    // touch the download's succeed slot.
    ev.clear();
    manager().StartDownloadGame(
        "u", [&] { ev.push_back("dl-ok"); }, [&] { ev.push_back("dl-fail"); }, nullptr, "s");
    manager().GetQuickVerifyToken(ok, [&] { ev.push_back("token-fail"); });
    // The download fails, but the token request has since replaced the fail callback, so
    // "token-fail" is recorded and "dl-fail" is not.
    manager().OnDownloadGameFinished(false);
    EXPECT_EQ(ev, std::vector<std::string>{"token-fail"});
    manager().StartDownloadGame(
        "u", [&] { ev.push_back("dl-ok"); }, nullptr, nullptr, "s");
    manager().InitBstQuickVerifyApiSDK(ok, fail);
    // Ends the SDK init request without clearing the download's succeed slot, so the download
    // result on the next line still gives "dl-ok".
    manager().OnInitBstQuickVerifyApiSDK("r");
    manager().OnDownloadGameFinished(true);
    EXPECT_EQ(ev, (std::vector<std::string>{"token-fail", "ok:r", "dl-ok"}));
}

// A callback may start the next action while it runs. The handler therefore has to empty the slots
// before calling what they held; clearing them afterwards would wipe out the callbacks just
// registered.
TEST_F(ChannelManagerTest, AnActionStartedFromAFinishingCallbackKeepsItsSlots) {
    manager().Init("Test");
    std::vector<std::string> ev;
    manager().StartDownloadGame(
        "u",
        [&] {
            // Registers the install from inside the download's own callback. "downloaded" is
            // recorded first, and "installed" follows when the install result arrives.
            manager().InstallGame([&] { ev.push_back("installed"); }, nullptr);
            ev.push_back("downloaded");
        },
        nullptr, nullptr, "s");
    manager().OnDownloadGameFinished(true);
    manager().OnInstallGameFinished(true);
    // The first completion runs the outer callback, which registers the inner one; the second
    // completion must find it and record "second init".
    manager().InitSDK([&] { manager().InitSDK([&] { ev.push_back("second init"); }); });
    manager().OnInitSDKCompleted("");
    manager().OnInitSDKCompleted("");
    // A registered callback that replaces its own slot while running.
    manager().SetLoginCallBack(
        [&](const std::string& v) {
            // This replaces the slot whose callback is running, and the next line still uses a
            // capture. The handler must therefore not be executing the very object that the
            // assignment destroys.
            manager().SetLoginCallBack([&](const std::string& w) { ev.push_back("new:" + w); }, nullptr);
            ev.push_back("old:" + v);
        },
        nullptr);
    manager().OnLoginSuccess("1");
    // The replacement counts from the next result on: "1" went to the old callback, "2" goes to
    // the new one.
    manager().OnLoginSuccess("2");
    EXPECT_EQ(ev, (std::vector<std::string>{"downloaded", "installed", "second init", "old:1", "new:2"}));
}

// A text callback that records "tag=value".
TextCallback Recorder(std::vector<std::string>& got, std::string tag) {
    // got is held by reference and must outlive the callback; tag is copied because the parameter
    // ends with this call.
    return [&got, tag](const std::string& v) { got.push_back(tag + "=" + v); };
}

// Each registration logs its name and fills its own slots.
TEST_F(ChannelManagerTest, RegistrationsUseTheirOwnSlots) {
    using M = ChannelManager;
    // No channel is created in this test: registering callbacks needs just the manager.
    std::vector<std::string> got;
    auto rec = [&](std::string tag) { return Recorder(got, std::move(tag)); };

    struct Registration {
        // The text written to the log, which need not equal the setter's name: see the row for
        // SetRNSDKUserCenterCallback.
        const char* log;
        // Gives setters with one and with two callbacks the same shape. Two-callback setters fit
        // as member pointers; the others are wrapped in a lambda that ignores the second argument.
        std::function<void(M&, TextCallback, TextCallback)> call;
        TextCallback M::*first;
        TextCallback M::*second;  // null for one-slot registrations
    };
    const Registration regs[] = {
        {"SetSwitchCallBack", &M::SetSwitchCallBack, &M::onSwitchSucceed, &M::onSwitchFail},
        {"SetLoginCallBack", &M::SetLoginCallBack, &M::onLoginActionSucceed, &M::onLoginActionFail},
        {"SetPayCallBack", &M::SetPayCallBack, &M::onDoPayBySDKSucceed, &M::onDoPayBySDKFail},
        {"SetLoginOutCallBack", &M::SetLoginOutCallBack, &M::onLoginOutSucceed, &M::onLoginOutFail},
        {"SetUserCenterCallBack", &M::SetUserCenterCallBack, &M::onUserCenterSucceed, &M::onUserCenterFail},
        {"SetGetUserAgeCallBack", [](M& m, TextCallback a, TextCallback) { m.SetGetUserAgeCallBack(a); },
         &M::onGetUserAge, nullptr},
        {"SetExecuteRequestWithCallback",
         [](M& m, TextCallback a, TextCallback) { m.SetExecuteRequestWithCallback(a); },
         &M::onExecuteRequestWithCallback, nullptr},
        {"SetRNSDKLoginCallback", [](M& m, TextCallback a, TextCallback) { m.SetRNSDKLoginCallback(a); },
         &M::onRNSDKLoginSuccess, nullptr},
        {"SetRNSDKSwitchCallback", &M::SetRNSDKSwitchCallback, &M::onRNSDKSwitchSuccess,
         &M::onRNSDKSwitchFail},
        {"SetRNSDKLoginOutCallback",
         [](M& m, TextCallback a, TextCallback) { m.SetRNSDKLoginOutCallback(a); },
         &M::onRNSDKLoginOutSuccess, nullptr},
        {"SetRNSDKDoPayBySDKCallback", &M::SetRNSDKDoPayBySDKCallback, &M::onRNSDKDoPayBySDKSuccess,
         &M::onRNSDKDoPayBySDKFail},
        {"SetRNSDKUserCenterSuccess", &M::SetRNSDKUserCenterCallback, &M::onRNSDKUserCenterSuccess,
         &M::onRNSDKUserCenterFail},
        {"SetOrderCommitCallBack", [](M& m, TextCallback a, TextCallback) { m.SetOrderCommitCallBack(a); },
         &M::onOrderCommit, nullptr},
    };
    for (const auto& r : regs) {
        InfoLines();
        r.call(manager(), rec("a"), rec("b"));
        EXPECT_EQ(InfoLines(), std::vector<std::string>{r.log});
        // The slots are then called directly, not through a handler, so a setter that fills the
        // wrong slot or swaps its two callbacks is caught: "a" must arrive with 1 and "b" with 2.
        got.clear();
        (manager().*r.first)("1");
        if (r.second) (manager().*r.second)("2");
        const std::vector<std::string> expected =
            r.second ? std::vector<std::string>{"a=1", "b=2"} : std::vector<std::string>{"a=1"};
        // Prints the row's log text on failure, since all rows share this check.
        EXPECT_EQ(got, expected) << r.log;
    }
}

// Each forwarding handler logs its prefix and the argument and invokes its own slot, which stays set.
TEST_F(ChannelManagerTest, ForwardingHandlersUseTheirOwnSlots) {
    using M = ChannelManager;
    std::vector<std::string> got;
    auto rec = [&](std::string tag) { return Recorder(got, std::move(tag)); };

    // Ties a handler to the line prefix it logs and to the one slot it may use.
    struct Handler {
        void (M::*handle)(const std::string&);
        const char* prefix;
        TextCallback M::*slot;
    };
    // The prefix is the manager's own text, so OnOrderCommit is listed with
    // "OnOrderCommitCallBack:".
    const Handler handlers[] = {
        {&M::OnCSMaterSwitchSuccess, "OnCSMaterSwitchSuccess:", &M::onSwitchSucceed},
        {&M::OnCSMaterSwitchFail, "OnCSMaterSwitchFail:", &M::onSwitchFail},
        {&M::OnLoginSuccess, "OnLoginSuccess:", &M::onLoginActionSucceed},
        {&M::OnLoginFail, "OnLoginFail:", &M::onLoginActionFail},
        {&M::OnDoPayBySDKSuccess, "OnDoPayBySDKSuccess:", &M::onDoPayBySDKSucceed},
        {&M::OnDoPayBySDKFail, "OnDoPayBySDKFail:", &M::onDoPayBySDKFail},
        {&M::OnLoginOutSuccess, "OnLoginOutSuccess:", &M::onLoginOutSucceed},
        {&M::OnLoginOutFail, "OnLoginOutFail:", &M::onLoginOutFail},
        {&M::OnUserCenterSuccess, "OnUserCenterSuccess:", &M::onUserCenterSucceed},
        {&M::OnUserCenterFail, "OnUserCenterFail:", &M::onUserCenterFail},
        {&M::OnGetUserAge, "OnGetUserAge:", &M::onGetUserAge},
        {&M::OnOrderCommit, "OnOrderCommitCallBack:", &M::onOrderCommit},
        {&M::OnExecuteRequestWithCallback, "OnExecuteRequestWithCallback:", &M::onExecuteRequestWithCallback},
        {&M::OnRNSDKLoginSuccess, "OnRNSDKLoginSuccess:", &M::onRNSDKLoginSuccess},
        {&M::OnRNSDKSwitchSuccess, "OnRNSDKSwitchSuccess:", &M::onRNSDKSwitchSuccess},
        {&M::OnRNSDKSwitchFail, "OnRNSDKSwitchFail:", &M::onRNSDKSwitchFail},
        {&M::OnRNSDKLoginOutSuccess, "OnRNSDKLoginOutSuccess:", &M::onRNSDKLoginOutSuccess},
        {&M::OnRNSDKDoPayBySDKSuccess, "OnRNSDKDoPayBySDKSuccess:", &M::onRNSDKDoPayBySDKSuccess},
        {&M::OnRNSDKDoPayBySDKFail, "OnRNSDKDoPayBySDKFail:", &M::onRNSDKDoPayBySDKFail},
        {&M::OnRNSDKUserCenterSuccess, "OnRNSDKUserCenterSuccess:", &M::onRNSDKUserCenterSuccess},
        {&M::OnRNSDKUserCenterFail, "OnRNSDKUserCenterFail:", &M::onRNSDKUserCenterFail},
    };
    for (const auto& h : handlers) {
        // Empties the slots of all rows, so a handler that reaches for another row's slot records
        // nothing and fails the check below.
        for (auto& other : handlers) manager().*other.slot = nullptr;
        InfoLines();
        (manager().*h.handle)("x");  // an empty slot: only the line
        // Filled after the first call, which had to get by with an empty slot; "x" therefore
        // appears in the log but not in got.
        manager().*h.slot = rec("slot");
        got.clear();
        (manager().*h.handle)("y");
        (manager().*h.handle)("z");
        // Two results in a row show that the slot is not emptied by the first, unlike those of the
        // package actions.
        EXPECT_EQ(got, (std::vector<std::string>{"slot=y", "slot=z"})) << h.prefix;
        EXPECT_EQ(InfoLines(),
                  (std::vector<std::string>{std::string(h.prefix) + "x", std::string(h.prefix) + "y",
                                            std::string(h.prefix) + "z"}));
    }
}

TEST_F(ChannelManagerTest, DownloadProgressHandlersAndTheUpdateCheck) {
    std::vector<int32_t> ints;
    manager().SetLBSDKDownFullResCB([&](int32_t v) { ints.push_back(v); });
    // The sign tells the two callbacks apart: 3 and -40 prove that each value went to its own
    // slot.
    manager().SetLBSDKDownloadProportionCB([&](int32_t v) { ints.push_back(-v); });
    InfoLines();
    manager().OnLBSDKDownFullResCB(3);
    manager().OnLBSDKDownloadProportionCB(40);
    EXPECT_EQ(ints, (std::vector<int32_t>{3, -40}));
    EXPECT_EQ(InfoLines(),
              (std::vector<std::string>{"OnLebianSDKDownFullResCB:3", "OnLBSDKDownloadProportionCB:40"}));

    // The text is parsed before the line is written, so the spaces are gone from the log.
    manager().OnCheckUpdate(" 12 ");
    EXPECT_EQ(InfoLines(), std::vector<std::string>{"OnCheckUpdate:12"});
    // Called directly, the handler lets the conversion error reach its caller; through the
    // listener the same text ends as an exception in the log.
    EXPECT_THROW(manager().OnCheckUpdate("ok"), std::invalid_argument);
}

// A channel can switch when its partner's name differs from its own; an unpaired channel is
// reported as its own partner.
TEST_F(ChannelManagerTest, OnlyChannelsOfASwitchablePairCanSwitch) {
    // Without a channel name the check falls back to Test, which has no partner, and the line with
    // the manager's channel name is left out.
    EXPECT_FALSE(GameChannel::IsCanSwitchChannelType());  // no channel name: Test
    EXPECT_EQ(InfoLines(),
              (std::vector<std::string>{"--mbe:nChannelType:Test", "--mbe:nNewChannelType:Test"}));
    struct Case {
        const char* name;
        bool can;
        const char* partner;
    };
    // Pairs are listed in both directions, since switching has to lead back as well: OnlineVomu to
    // OnlineVomuAdvance and the reverse.
    const Case cases[] = {
        {"OnlineVomu", true, "OnlineVomuAdvance"},
        {"OnlineVomuAdvance", true, "OnlineVomu"},
        {"StabilizeVomuFaXingQuDao", true, "StabilizeVomuFaXingQuDaoAdvance"},
        {"StabilizeVomuFaXingQuDaoAdvance", true, "StabilizeVomuFaXingQuDao"},
        {"OnlineVomuD4", true, "OnlineVomuD4Advance"},
        {"OnlineVomuD4Advance", true, "OnlineVomuD4"},
        {"Stabilize", false, "Stabilize"},
        {"OnlinePelor005", false, "OnlinePelor005"},
    };
    for (const auto& c : cases) {
        // Drops the manager of the previous case, so the check reads the name given to the Init
        // that follows.
        ChannelManager::Release();
        manager().Init(c.name);
        InfoLines();
        EXPECT_EQ(GameChannel::IsCanSwitchChannelType(), c.can) << c.name;
        // With a name set there are three lines instead of two, the first giving the manager's
        // channel name.
        EXPECT_EQ(InfoLines(), (std::vector<std::string>{
                                   std::string("--mbe:ChannelManager.instance.channelName:") + c.name,
                                   std::string("--mbe:nChannelType:") + c.name,
                                   std::string("--mbe:nNewChannelType:") + c.partner}));
    }
}

}  // namespace
}  // namespace channel_test
