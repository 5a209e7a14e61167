#include "zelua/channel/ChannelManager.h"

#include "vanto/base/Text.h"
#include "vanto/core/Application.h"
#include "vanto/core/Log.h"
#include "zelua/channel/AndroidSDKListener.h"
#include "zelua/channel/ChannelConfig.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/config/GameConfig.h"
#include "zelua/log/Logger.h"

using zelua::log::Logger;

namespace GameChannel {

namespace {

// Calls a copy, so a callback that replaces its own slot does not destroy itself while running.
template <class F, class... A>
void Fire(const F& slot, const A&... args) {
    // An empty slot means nobody is listening; calling an empty std::function would throw
    // std::bad_function_call.
    if (!slot) return;
    F copy = slot;
    copy(args...);
}

// Empties the slot and hands back what it held.
template <class F>
F Take(F& slot) {
    F taken = std::move(slot);
    // A moved-from std::function is valid but its content is unspecified, so only this assignment
    // guarantees an empty slot.
    slot = nullptr;
    return taken;
}

void LogWith(const char* prefix, const std::string& text) {
    Logger::Log(prefix + text);
}
void LogWith(const char* prefix, std::int32_t value) {
    Logger::Log(prefix + vanto::text::ToText(value));
}

}  // namespace

// ---- set-up and queries ----

void ChannelManager::Init(const std::string& name) {
    Logger::Log("pdu  channelName = " + name);
    channelName_ = name;
    channel = CreateChannel(name);
    AndroidSDKListener::Instance();
}

std::shared_ptr<BaseChannel> ChannelManager::CreateChannel(const std::string& name) {
    auto type = ChannelTypes::Parse(name);
    if (!type) throw ChannelNameError(name);
    return GetChannel(*type);
}

bool ChannelManager::IsInternalVersion() const {
    // Before Init there is no channel, and the build then counts as internal; IsGooglePlay has the
    // opposite default.
    return channel ? channel->IsInternalChannel() : true;
}

bool ChannelManager::IsGooglePlay() const {
    return channel ? channel->IsGooglePlay() : false;
}

std::string ChannelManager::GetProductName() const {
    // The default from the build settings stands in until a channel can supply the name.
    return channel ? channel->GetProductName() : zelua::config::BuildSettings::Current().DefaultProductName();
}

BaseChannel& ChannelManager::RequireChannel(const char* operation) const {
    if (!channel)
        throw std::logic_error(std::string("ChannelManager.") + operation + " needs a channel; Init first");
    return *channel;
}

void ChannelManager::InitSDK(Callback callback) {
    // Checked before the slot is written, so a throw leaves the callback already stored untouched;
    // the operations below keep this order.
    BaseChannel& c = RequireChannel("InitSDK");
    // Stored before the channel is called, so that a result delivered during the call already
    // finds its callback.
    onInitCompleted = std::move(callback);
    c.Init();
    c.DataTrackInit();
}

void ChannelManager::StartDownloadGame(const std::string& url, Callback succeed, Callback fail,
                                       IntCallback progress, const std::string& saveName) {
    BaseChannel& c = RequireChannel("StartDownloadGame");
    // These three slots belong to the running action. A second download started before the first
    // has finished replaces them, and OnActionFinished empties them all.
    onActionSucceed = std::move(succeed);
    onActionFailed = std::move(fail);
    onActionProgressValueChange = std::move(progress);
    c.DownloadGame({url, saveName});
}

void ChannelManager::InstallGame(Callback succeed, Callback fail) {
    BaseChannel& c = RequireChannel("InstallGame");
    // Shares the success and failure slots with downloads, which is why both end in
    // OnActionFinished; the progress slot is not touched here.
    onActionSucceed = std::move(succeed);
    onActionFailed = std::move(fail);
    c.InstallApk();
}

std::int32_t ChannelManager::CheckAppInstallByUrl(const std::string& url) {
    // Goes straight to the SDK helper, so it needs no channel object, and the answer is the return
    // value rather than a callback.
    return AndroidSDKHelper::FuncCallByInt("CheckAppInstallByUrl", {url});
}

void ChannelManager::GetQuickLoginToken(TextCallback callback, Callback fail) {
    BaseChannel& c = RequireChannel("GetQuickLoginToken");
    // A token arrives as text, so success has its own slot, but failure uses the slot that
    // downloads and installs use as well.
    onPhoneActionSucceed = std::move(callback);
    onActionFailed = std::move(fail);
    Logger::Log("pdu;GetQuickLoginToken;" + c.ToString());
    c.GetQuickLoginToken();
}

void ChannelManager::GetQuickVerifyToken(TextCallback callback, Callback fail) {
    BaseChannel& c = RequireChannel("GetQuickVerifyToken");
    onPhoneActionSucceed = std::move(callback);
    onActionFailed = std::move(fail);
    c.GetQuickVerifyToken();
}

void ChannelManager::InitBstQuickVerifyApiSDK(TextCallback callback, Callback fail) {
    BaseChannel& c = RequireChannel("InitBstQuickVerifyApiSDK");
    onPhoneActionSucceed = std::move(callback);
    onActionFailed = std::move(fail);
    Logger::Log("pdu;InitBstQuickVerifyApiSDK;" + c.ToString());
    c.InitBstQuickVerifyApiSDK();
}

void ChannelManager::SetLogEnable(bool enabled) {
    Logger::blogEnabled = enabled;
    vanto::Debug::set_logEnabled(enabled);
    Logger::Log("SetLogEnable");
}

// ---- registration ----

namespace {

// A script registering its callbacks: logged under the setter's name, each slot replaced.
template <class F>
void Register(const char* setter, F& slot, F callback) {
    Logger::Log(setter);
    slot = std::move(callback);
}
template <class F>
void Register(const char* setter, F& success, F onSuccess, F& fail, F onFail) {
    Register(setter, success, std::move(onSuccess));
    fail = std::move(onFail);
}

}  // namespace

void ChannelManager::SetSwitchCallBack(TextCallback success, TextCallback fail) {
    Register("SetSwitchCallBack", onSwitchSucceed, std::move(success), onSwitchFail, std::move(fail));
}

void ChannelManager::SetLoginCallBack(TextCallback success, TextCallback fail) {
    Register("SetLoginCallBack", onLoginActionSucceed, std::move(success), onLoginActionFail,
             std::move(fail));
}

void ChannelManager::SetPayCallBack(TextCallback success, TextCallback fail) {
    Register("SetPayCallBack", onDoPayBySDKSucceed, std::move(success), onDoPayBySDKFail, std::move(fail));
}

void ChannelManager::SetLoginOutCallBack(TextCallback success, TextCallback fail) {
    Register("SetLoginOutCallBack", onLoginOutSucceed, std::move(success), onLoginOutFail, std::move(fail));
}

void ChannelManager::SetUserCenterCallBack(TextCallback success, TextCallback fail) {
    Register("SetUserCenterCallBack", onUserCenterSucceed, std::move(success), onUserCenterFail,
             std::move(fail));
}

void ChannelManager::SetGetUserAgeCallBack(TextCallback callback) {
    Register("SetGetUserAgeCallBack", onGetUserAge, std::move(callback));
}

void ChannelManager::SetLBSDKDownFullResCB(IntCallback callback) {
    Register("SetLBSDKDownFullResCB", onLBSdkDownFullResCB, std::move(callback));
}

void ChannelManager::SetLBSDKDownloadProportionCB(IntCallback callback) {
    Register("SetLBSDKDownloadProportionCB", onLBSdkDownloadProportionCB, std::move(callback));
}

void ChannelManager::SetExecuteRequestWithCallback(TextCallback callback) {
    Register("SetExecuteRequestWithCallback", onExecuteRequestWithCallback, std::move(callback));
}

void ChannelManager::SetRNSDKLoginCallback(TextCallback callback) {
    Register("SetRNSDKLoginCallback", onRNSDKLoginSuccess, std::move(callback));
}

void ChannelManager::SetRNSDKSwitchCallback(TextCallback success, TextCallback fail) {
    Register("SetRNSDKSwitchCallback", onRNSDKSwitchSuccess, std::move(success), onRNSDKSwitchFail,
             std::move(fail));
}

void ChannelManager::SetRNSDKLoginOutCallback(TextCallback callback) {
    Register("SetRNSDKLoginOutCallback", onRNSDKLoginOutSuccess, std::move(callback));
}

void ChannelManager::SetRNSDKDoPayBySDKCallback(TextCallback success, TextCallback fail) {
    Register("SetRNSDKDoPayBySDKCallback", onRNSDKDoPayBySDKSuccess, std::move(success),
             onRNSDKDoPayBySDKFail, std::move(fail));
}

void ChannelManager::SetRNSDKUserCenterCallback(TextCallback success, TextCallback fail) {
    Register("SetRNSDKUserCenterSuccess", onRNSDKUserCenterSuccess, std::move(success), onRNSDKUserCenterFail,
             std::move(fail));
}

void ChannelManager::SetOrderCommitCallBack(TextCallback callback) {
    Register("SetOrderCommitCallBack", onOrderCommit, std::move(callback));
}

// ---- forwarding handlers ----

#define GAMECHANNEL_FORWARD(Handler, Type, Prefix, Slot) \
    void ChannelManager::Handler(Type arg) {             \
        LogWith(Prefix, arg);                            \
        Fire(Slot, arg);                                 \
    }

// Each row becomes a handler that logs first and then fires its slot, so the log call is made even
// when nobody has registered. OnLoginFail("7"), for example, logs "OnLoginFail:7" and calls
// onLoginActionFail with "7". The prefix is a separate argument because some log texts differ from
// the handler's name. The type picks the LogWith overload and must fit the slot's argument.
GAMECHANNEL_FORWARD(OnCSMaterSwitchSuccess, const std::string&, "OnCSMaterSwitchSuccess:", onSwitchSucceed)
GAMECHANNEL_FORWARD(OnCSMaterSwitchFail, const std::string&, "OnCSMaterSwitchFail:", onSwitchFail)
GAMECHANNEL_FORWARD(OnLoginSuccess, const std::string&, "OnLoginSuccess:", onLoginActionSucceed)
GAMECHANNEL_FORWARD(OnLoginFail, const std::string&, "OnLoginFail:", onLoginActionFail)
GAMECHANNEL_FORWARD(OnDoPayBySDKSuccess, const std::string&, "OnDoPayBySDKSuccess:", onDoPayBySDKSucceed)
GAMECHANNEL_FORWARD(OnDoPayBySDKFail, const std::string&, "OnDoPayBySDKFail:", onDoPayBySDKFail)
GAMECHANNEL_FORWARD(OnLoginOutSuccess, const std::string&, "OnLoginOutSuccess:", onLoginOutSucceed)
GAMECHANNEL_FORWARD(OnLoginOutFail, const std::string&, "OnLoginOutFail:", onLoginOutFail)
GAMECHANNEL_FORWARD(OnUserCenterSuccess, const std::string&, "OnUserCenterSuccess:", onUserCenterSucceed)
GAMECHANNEL_FORWARD(OnUserCenterFail, const std::string&, "OnUserCenterFail:", onUserCenterFail)
GAMECHANNEL_FORWARD(OnGetUserAge, const std::string&, "OnGetUserAge:", onGetUserAge)
GAMECHANNEL_FORWARD(OnLBSDKDownFullResCB, std::int32_t, "OnLebianSDKDownFullResCB:", onLBSdkDownFullResCB)
GAMECHANNEL_FORWARD(OnLBSDKDownloadProportionCB, std::int32_t,
                    "OnLBSDKDownloadProportionCB:", onLBSdkDownloadProportionCB)
GAMECHANNEL_FORWARD(OnOrderCommit, const std::string&, "OnOrderCommitCallBack:", onOrderCommit)
GAMECHANNEL_FORWARD(OnExecuteRequestWithCallback, const std::string&,
                    "OnExecuteRequestWithCallback:", onExecuteRequestWithCallback)
GAMECHANNEL_FORWARD(OnRNSDKLoginSuccess, const std::string&, "OnRNSDKLoginSuccess:", onRNSDKLoginSuccess)
GAMECHANNEL_FORWARD(OnRNSDKSwitchSuccess, const std::string&, "OnRNSDKSwitchSuccess:", onRNSDKSwitchSuccess)
GAMECHANNEL_FORWARD(OnRNSDKSwitchFail, const std::string&, "OnRNSDKSwitchFail:", onRNSDKSwitchFail)
GAMECHANNEL_FORWARD(OnRNSDKLoginOutSuccess, const std::string&,
                    "OnRNSDKLoginOutSuccess:", onRNSDKLoginOutSuccess)
GAMECHANNEL_FORWARD(OnRNSDKDoPayBySDKSuccess, const std::string&,
                    "OnRNSDKDoPayBySDKSuccess:", onRNSDKDoPayBySDKSuccess)
GAMECHANNEL_FORWARD(OnRNSDKDoPayBySDKFail, const std::string&,
                    "OnRNSDKDoPayBySDKFail:", onRNSDKDoPayBySDKFail)
GAMECHANNEL_FORWARD(OnRNSDKUserCenterSuccess, const std::string&,
                    "OnRNSDKUserCenterSuccess:", onRNSDKUserCenterSuccess)
GAMECHANNEL_FORWARD(OnRNSDKUserCenterFail, const std::string&,
                    "OnRNSDKUserCenterFail:", onRNSDKUserCenterFail)

#undef GAMECHANNEL_FORWARD

// ---- other handlers ----

void ChannelManager::OnInitSDKCompleted(const std::string& msg) {
    Logger::Log("OnInitSDKCompleted : " + msg);
    // Set before the callback runs, so whatever the callback logs already finds the channel name
    // in the logger.
    Logger::platChannel = channelName_;
    // One-shot: emptied before it runs, so a callback that calls InitSDK again keeps its new slot.
    if (Callback cb = Take(onInitCompleted)) cb();
}

void ChannelManager::OnQuitGame() {
    Logger::Log("OnQuitGame:");
    vanto::Application::Quit();
}

void ChannelManager::OnCheckUpdate(const std::string& msg) {
    // The number is only checked and logged: "12" gives "OnCheckUpdate:12", while "abc" throws
    // before anything is logged.
    auto value = vanto::text::ParseInt32(msg);
    if (!value)
        throw std::invalid_argument("OnCheckUpdate: the text \"" + msg + "\" is not a decimal integer");
    LogWith("OnCheckUpdate:", *value);
}

void ChannelManager::OnDownloadGameFinished(bool succeed) {
    OnActionFinished(succeed);
}
void ChannelManager::OnInstallGameFinished(bool succeed) {
    OnActionFinished(succeed);
}

void ChannelManager::OnDownloadGameProgressValueChange(std::int32_t value) {
    // Progress may arrive many times, so the slot stays set until the action ends; later reports
    // then find it empty and are dropped.
    Fire(onActionProgressValueChange, value);
}

void ChannelManager::OnGetQuickLoginToken(const std::string& result) {
    OnPhoneActionFinished(result);
}
void ChannelManager::OnGetQuickVerifyToken(const std::string& result) {
    OnPhoneActionFinished(result);
}
void ChannelManager::OnInitBstQuickVerifyApiSDK(const std::string& result) {
    OnPhoneActionFinished(result);
}

// Ends a download or an install by running at most one callback. A missing callback is skipped:
// success without a success callback does not fall back to the failure one.
void ChannelManager::OnActionFinished(bool succeed) {
    const std::string flag = vanto::text::ToText(succeed);
    Logger::Log("OnActionFinshed " + flag);
    Logger::Log((succeed ? "OnActionFinshed;2 " : "OnActionFinshed;3 ") + flag);
    // The slots are emptied before the callback runs: an action started from inside it (a retry, the
    // install after a download) keeps the slots it stores.
    Callback ok = Take(onActionSucceed);
    Callback fail = Take(onActionFailed);
    // The returned callback is discarded; the call is only there to empty the progress slot.
    Take(onActionProgressValueChange);
    if (succeed && ok) ok();
    if (!succeed && fail) fail();
}

// The text itself tells the outcome: "abc" goes to the success callback as the result, and an
// empty text runs the failure callback, which gets no reason. The slots are emptied first, as in
// OnActionFinished, so a callback may start the next request.
void ChannelManager::OnPhoneActionFinished(const std::string& result) {
    Logger::Log("OnActionFinshed " + result);
    TextCallback ok = Take(onPhoneActionSucceed);
    Callback fail = Take(onActionFailed);
    Take(onActionProgressValueChange);
    if (!result.empty() && ok) ok(result);
    if (result.empty() && fail) fail();
}

}  // namespace GameChannel
