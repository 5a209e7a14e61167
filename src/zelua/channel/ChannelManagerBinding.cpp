#include "zelua/channel/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/channel/BaseChannel.h"
#include "zelua/channel/ChannelManager.h"
#include "zelua/singleton/SingletonBindings.h"

namespace zelua::channel {

using vanto::script::Self;

namespace {

using GameChannel::ChannelManager;
using ManagerClass = vanto::script::ClassBuilder<ChannelManager>;

// The callbacks scripts set; the SDK's answers call them.
void AddCallbackFields(ManagerClass& c) {
    c.Field("channel", &ChannelManager::channel)
        .Field("onInitCompleted", &ChannelManager::onInitCompleted)
        .Field("onActionSucceed", &ChannelManager::onActionSucceed)
        .Field("onActionFailed", &ChannelManager::onActionFailed)
        .Field("onActionProgressValueChange", &ChannelManager::onActionProgressValueChange)
        .Field("onPhoneActionSucceed", &ChannelManager::onPhoneActionSucceed)
        .Field("onSwitchSucceed", &ChannelManager::onSwitchSucceed)
        .Field("onSwitchFail", &ChannelManager::onSwitchFail)
        .Field("onLoginActionSucceed", &ChannelManager::onLoginActionSucceed)
        .Field("onLoginActionFail", &ChannelManager::onLoginActionFail)
        .Field("onDoPayBySDKSucceed", &ChannelManager::onDoPayBySDKSucceed)
        .Field("onDoPayBySDKFail", &ChannelManager::onDoPayBySDKFail)
        .Field("onLoginOutSucceed", &ChannelManager::onLoginOutSucceed)
        .Field("onLoginOutFail", &ChannelManager::onLoginOutFail)
        .Field("onUserCenterSucceed", &ChannelManager::onUserCenterSucceed)
        .Field("onUserCenterFail", &ChannelManager::onUserCenterFail)
        .Field("onGetUserAge", &ChannelManager::onGetUserAge)
        .Field("onLBSdkDownFullResCB", &ChannelManager::onLBSdkDownFullResCB)
        .Field("onLBSdkDownloadProportionCB", &ChannelManager::onLBSdkDownloadProportionCB)
        .Field("onExecuteRequestWithCallback", &ChannelManager::onExecuteRequestWithCallback)
        .Field("onRNSDKSwitchSuccess", &ChannelManager::onRNSDKSwitchSuccess)
        .Field("onRNSDKSwitchFail", &ChannelManager::onRNSDKSwitchFail)
        .Field("onRNSDKLoginSuccess", &ChannelManager::onRNSDKLoginSuccess)
        .Field("onRNSDKLoginOutSuccess", &ChannelManager::onRNSDKLoginOutSuccess)
        .Field("onRNSDKDoPayBySDKSuccess", &ChannelManager::onRNSDKDoPayBySDKSuccess)
        .Field("onRNSDKDoPayBySDKFail", &ChannelManager::onRNSDKDoPayBySDKFail)
        .Field("onRNSDKUserCenterSuccess", &ChannelManager::onRNSDKUserCenterSuccess)
        .Field("onRNSDKUserCenterFail", &ChannelManager::onRNSDKUserCenterFail)
        .Field("onOrderCommit", &ChannelManager::onOrderCommit);
}

void AddVersionsAndCalls(ManagerClass& c) {
    c.Property("channelName", [](Self<const ChannelManager> m) { return m->channelName(); })
        .Property(
            "noticeVersion", [](Self<const ChannelManager> m) { return m->noticeVersion(); },
            [](Self<ChannelManager> m, const std::string& v) { m->set_noticeVersion(v); })
        .Property(
            "resVersion", [](Self<const ChannelManager> m) { return m->resVersion(); },
            [](Self<ChannelManager> m, const std::string& v) { m->set_resVersion(v); })
        .Property(
            "appVersion", [](Self<const ChannelManager> m) { return m->appVersion(); },
            [](Self<ChannelManager> m, const std::string& v) { m->set_appVersion(v); })
        .Property(
            "svnVersion", [](Self<const ChannelManager> m) { return m->svnVersion(); },
            [](Self<ChannelManager> m, const std::string& v) { m->set_svnVersion(v); })
        .Method("Init", [](Self<ChannelManager> m, const std::string& name) { m->Init(name); }, {"name"})
        .Method("CreateChannel", &ChannelManager::CreateChannel, {"name"})
        .Method("IsInternalVersion", &ChannelManager::IsInternalVersion)
        .Method("IsGooglePlay", &ChannelManager::IsGooglePlay)
        .Method("GetProductName", &ChannelManager::GetProductName)
        .Method("InitSDK", &ChannelManager::InitSDK, {"callback"})
        .Method("StartDownloadGame", &ChannelManager::StartDownloadGame,
                {"url", "succeed", "fail", "progress", "saveName"})
        .Method("InstallGame", &ChannelManager::InstallGame, {"succeed", "fail"})
        .Method("CheckAppInstallByUrl", &ChannelManager::CheckAppInstallByUrl, {"url"})
        .Method("GetQuickLoginToken", &ChannelManager::GetQuickLoginToken, {"callback", "fail"})
        .Method("GetQuickVerifyToken", &ChannelManager::GetQuickVerifyToken, {"callback", "fail"})
        .Method("InitBstQuickVerifyApiSDK", &ChannelManager::InitBstQuickVerifyApiSDK, {"callback", "fail"})
        .Method("SetLogEnable", &ChannelManager::SetLogEnable, {"enabled"})
        .Method("SetSwitchCallBack", &ChannelManager::SetSwitchCallBack, {"success", "fail"})
        .Method("SetLoginCallBack", &ChannelManager::SetLoginCallBack, {"success", "fail"})
        .Method("SetPayCallBack", &ChannelManager::SetPayCallBack, {"success", "fail"})
        .Method("SetLoginOutCallBack", &ChannelManager::SetLoginOutCallBack, {"success", "fail"})
        .Method("SetUserCenterCallBack", &ChannelManager::SetUserCenterCallBack, {"success", "fail"})
        .Method("SetGetUserAgeCallBack", &ChannelManager::SetGetUserAgeCallBack, {"callback"})
        .Method("SetLBSDKDownFullResCB", &ChannelManager::SetLBSDKDownFullResCB, {"callback"})
        .Method("SetLBSDKDownloadProportionCB", &ChannelManager::SetLBSDKDownloadProportionCB, {"callback"})
        .Method("SetExecuteRequestWithCallback", &ChannelManager::SetExecuteRequestWithCallback, {"callback"})
        .Method("SetRNSDKLoginCallback", &ChannelManager::SetRNSDKLoginCallback, {"callback"})
        .Method("SetRNSDKSwitchCallback", &ChannelManager::SetRNSDKSwitchCallback, {"success", "fail"})
        .Method("SetRNSDKLoginOutCallback", &ChannelManager::SetRNSDKLoginOutCallback, {"callback"})
        .Method("SetRNSDKDoPayBySDKCallback", &ChannelManager::SetRNSDKDoPayBySDKCallback,
                {"success", "fail"})
        .Method("SetRNSDKUserCenterCallback", &ChannelManager::SetRNSDKUserCenterCallback,
                {"success", "fail"})
        .Method("SetOrderCommitCallBack", &ChannelManager::SetOrderCommitCallBack, {"callback"});
    ;
}

void AddSdkAnswers(ManagerClass& c) {
    // The SDK's answers, as the listener object forwards them.
    using Text = void (ChannelManager::*)(const std::string&);
    for (auto [name, fn] : std::initializer_list<std::pair<const char*, Text>>{
             {"OnCSMaterSwitchSuccess", &ChannelManager::OnCSMaterSwitchSuccess},
             {"OnCSMaterSwitchFail", &ChannelManager::OnCSMaterSwitchFail},
             {"OnLoginSuccess", &ChannelManager::OnLoginSuccess},
             {"OnLoginFail", &ChannelManager::OnLoginFail},
             {"OnDoPayBySDKSuccess", &ChannelManager::OnDoPayBySDKSuccess},
             {"OnDoPayBySDKFail", &ChannelManager::OnDoPayBySDKFail},
             {"OnLoginOutSuccess", &ChannelManager::OnLoginOutSuccess},
             {"OnLoginOutFail", &ChannelManager::OnLoginOutFail},
             {"OnUserCenterSuccess", &ChannelManager::OnUserCenterSuccess},
             {"OnUserCenterFail", &ChannelManager::OnUserCenterFail},
             {"OnGetUserAge", &ChannelManager::OnGetUserAge},
             {"OnOrderCommit", &ChannelManager::OnOrderCommit},
             {"OnExecuteRequestWithCallback", &ChannelManager::OnExecuteRequestWithCallback},
             {"OnRNSDKLoginSuccess", &ChannelManager::OnRNSDKLoginSuccess},
             {"OnRNSDKSwitchSuccess", &ChannelManager::OnRNSDKSwitchSuccess},
             {"OnRNSDKSwitchFail", &ChannelManager::OnRNSDKSwitchFail},
             {"OnRNSDKLoginOutSuccess", &ChannelManager::OnRNSDKLoginOutSuccess},
             {"OnRNSDKDoPayBySDKSuccess", &ChannelManager::OnRNSDKDoPayBySDKSuccess},
             {"OnRNSDKDoPayBySDKFail", &ChannelManager::OnRNSDKDoPayBySDKFail},
             {"OnRNSDKUserCenterSuccess", &ChannelManager::OnRNSDKUserCenterSuccess},
             {"OnRNSDKUserCenterFail", &ChannelManager::OnRNSDKUserCenterFail},
             {"OnInitSDKCompleted", &ChannelManager::OnInitSDKCompleted},
             {"OnCheckUpdate", &ChannelManager::OnCheckUpdate},
             {"OnGetQuickLoginToken", &ChannelManager::OnGetQuickLoginToken},
             {"OnGetQuickVerifyToken", &ChannelManager::OnGetQuickVerifyToken},
             {"OnInitBstQuickVerifyApiSDK", &ChannelManager::OnInitBstQuickVerifyApiSDK},
             {"OnLogin", &ChannelManager::OnLogin},
             {"OnLoginOut", &ChannelManager::OnLoginOut},
             {"OnSDKPay", &ChannelManager::OnSDKPay}})
        c.Method(name, [fn = fn](Self<ChannelManager> m, const std::string& msg) { ((*m).*fn)(msg); },
                 {"msg"});
    c.Method("OnLBSDKDownFullResCB", &ChannelManager::OnLBSDKDownFullResCB, {"value"})
        .Method("OnLBSDKDownloadProportionCB", &ChannelManager::OnLBSDKDownloadProportionCB, {"value"})
        .Method("OnDownloadGameProgressValueChange", &ChannelManager::OnDownloadGameProgressValueChange,
                {"value"})
        .Method("OnDownloadGameFinished", &ChannelManager::OnDownloadGameFinished, {"succeed"})
        .Method("OnInstallGameFinished", &ChannelManager::OnInstallGameFinished, {"succeed"})
        .Method("OnQuitGame", &ChannelManager::OnQuitGame);
}

}  // namespace

void BindChannelManager(vanto::script::Registry& reg) {
    auto c = reg.Class<ChannelManager>("GameChannel.ChannelManager");
    zelua::singleton::BindSingleton(c);
    AddCallbackFields(c);
    AddVersionsAndCalls(c);
    AddSdkAnswers(c);
}

}  // namespace zelua::channel
