#pragma once
// The switchboard between the framework, the scripts and the publishing channel's SDK: it owns the
// channel object, the shared version strings and the script callback slots for SDK results.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "zelua/channel/BaseChannel.h"
#include "zelua/channel/Callbacks.h"
#include "zelua/singleton/Singleton.h"

namespace GameChannel {

// A channel name that is not the name of a ChannelType member; the message is the one scripts see.
class ChannelNameError : public std::invalid_argument {
  public:
    explicit ChannelNameError(const std::string& name)
        : std::invalid_argument("Requested value '" + name + "' was not found.") {}
};

class ChannelManager : public zelua::singleton::Singleton<ChannelManager> {
  public:
    // Slots, in declaration order. Pending-action slots: onActionSucceed, onActionFailed,
    // onActionProgressValueChange, onPhoneActionSucceed; onInitCompleted is one-shot; the others stay
    // until replaced.
    std::shared_ptr<BaseChannel> channel;
    Callback onInitCompleted;
    Callback onActionSucceed;
    Callback onActionFailed;
    IntCallback onActionProgressValueChange;
    TextCallback onPhoneActionSucceed;
    TextCallback onSwitchSucceed;
    TextCallback onSwitchFail;
    TextCallback onLoginActionSucceed;
    TextCallback onLoginActionFail;
    TextCallback onDoPayBySDKSucceed;
    TextCallback onDoPayBySDKFail;
    TextCallback onLoginOutSucceed;
    TextCallback onLoginOutFail;
    TextCallback onUserCenterSucceed;
    TextCallback onUserCenterFail;
    TextCallback onGetUserAge;
    IntCallback onLBSdkDownFullResCB;
    IntCallback onLBSdkDownloadProportionCB;
    TextCallback onExecuteRequestWithCallback;
    TextCallback onRNSDKSwitchSuccess;
    TextCallback onRNSDKSwitchFail;
    TextCallback onRNSDKLoginSuccess;
    TextCallback onRNSDKLoginOutSuccess;
    TextCallback onRNSDKDoPayBySDKSuccess;
    TextCallback onRNSDKDoPayBySDKFail;
    TextCallback onRNSDKUserCenterSuccess;
    TextCallback onRNSDKUserCenterFail;
    TextCallback onOrderCommit;

    // Text properties. Only Init writes channelName; the manager never interprets the versions.
    const std::string& channelName() const { return channelName_; }
    const std::string& noticeVersion() const { return noticeVersion_; }
    void set_noticeVersion(std::string v) { noticeVersion_ = std::move(v); }
    const std::string& resVersion() const { return resVersion_; }
    void set_resVersion(std::string v) { resVersion_ = std::move(v); }
    const std::string& appVersion() const { return appVersion_; }
    void set_appVersion(std::string v) { appVersion_ = std::move(v); }
    const std::string& svnVersion() const { return svnVersion_; }
    void set_svnVersion(std::string v) { svnVersion_ = std::move(v); }

    // The singleton's creation hook; Init(name) is the set-up.
    void Init() override {}
    // Set-up and queries. Init and CreateChannel throw ChannelNameError for a name that is no channel.
    void Init(const std::string& name);
    std::shared_ptr<BaseChannel> CreateChannel(const std::string& name);
    bool IsInternalVersion() const;
    bool IsGooglePlay() const;
    std::string GetProductName() const;
    // The operations that delegate to the channel throw std::logic_error when there is none.
    void InitSDK(Callback callback);
    void StartDownloadGame(const std::string& url, Callback succeed, Callback fail, IntCallback progress,
                           const std::string& saveName);
    void InstallGame(Callback succeed, Callback fail);
    std::int32_t CheckAppInstallByUrl(const std::string& url);
    void GetQuickLoginToken(TextCallback callback, Callback fail);
    void GetQuickVerifyToken(TextCallback callback, Callback fail);
    void InitBstQuickVerifyApiSDK(TextCallback callback, Callback fail);
    void SetLogEnable(bool enabled);
    void Dispose() override {}

    // Registration: logs, then replaces the slots.
    void SetSwitchCallBack(TextCallback success, TextCallback fail);
    void SetLoginCallBack(TextCallback success, TextCallback fail);
    void SetPayCallBack(TextCallback success, TextCallback fail);
    void SetLoginOutCallBack(TextCallback success, TextCallback fail);
    void SetUserCenterCallBack(TextCallback success, TextCallback fail);
    void SetGetUserAgeCallBack(TextCallback callback);
    void SetLBSDKDownFullResCB(IntCallback callback);
    void SetLBSDKDownloadProportionCB(IntCallback callback);
    void SetExecuteRequestWithCallback(TextCallback callback);
    void SetRNSDKLoginCallback(TextCallback callback);
    void SetRNSDKSwitchCallback(TextCallback success, TextCallback fail);
    void SetRNSDKLoginOutCallback(TextCallback callback);
    void SetRNSDKDoPayBySDKCallback(TextCallback success, TextCallback fail);
    void SetRNSDKUserCenterCallback(TextCallback success, TextCallback fail);
    void SetOrderCommitCallBack(TextCallback callback);

    // Handlers that log and forward to a registered slot, which stays set.
    void OnCSMaterSwitchSuccess(const std::string& msg);
    void OnCSMaterSwitchFail(const std::string& errorCode);
    void OnLoginSuccess(const std::string& msg);
    void OnLoginFail(const std::string& errorCode);
    void OnDoPayBySDKSuccess(const std::string& msg);
    void OnDoPayBySDKFail(const std::string& errorCode);
    void OnLoginOutSuccess(const std::string& msg);
    void OnLoginOutFail(const std::string& errorCode);
    void OnUserCenterSuccess(const std::string& msg);
    void OnUserCenterFail(const std::string& errorCode);
    void OnGetUserAge(const std::string& msg);
    void OnLBSDKDownFullResCB(std::int32_t value);
    void OnLBSDKDownloadProportionCB(std::int32_t value);
    void OnOrderCommit(const std::string& msg);
    void OnExecuteRequestWithCallback(const std::string& msg);
    void OnRNSDKLoginSuccess(const std::string& msg);
    void OnRNSDKSwitchSuccess(const std::string& msg);
    void OnRNSDKSwitchFail(const std::string& msg);
    void OnRNSDKLoginOutSuccess(const std::string& msg);
    void OnRNSDKDoPayBySDKSuccess(const std::string& msg);
    void OnRNSDKDoPayBySDKFail(const std::string& msg);
    void OnRNSDKUserCenterSuccess(const std::string& msg);
    void OnRNSDKUserCenterFail(const std::string& msg);

    // Other handlers.
    void OnInitSDKCompleted(const std::string& msg);
    void OnQuitGame();
    // Throws std::invalid_argument when the text is not a decimal integer.
    void OnCheckUpdate(const std::string& msg);
    void OnDownloadGameFinished(bool succeed);
    void OnInstallGameFinished(bool succeed);
    void OnDownloadGameProgressValueChange(std::int32_t value);
    void OnGetQuickLoginToken(const std::string& result);
    void OnGetQuickVerifyToken(const std::string& result);
    void OnInitBstQuickVerifyApiSDK(const std::string& result);
    void OnLogin(const std::string&) {}
    void OnLoginOut(const std::string&) {}
    void OnSDKPay(const std::string&) {}

  private:
    BaseChannel& RequireChannel(const char* operation) const;
    void OnActionFinished(bool succeed);
    void OnPhoneActionFinished(const std::string& result);

    std::string channelName_;
    std::string noticeVersion_;
    std::string resVersion_;
    std::string appVersion_;
    std::string svnVersion_;
};

}  // namespace GameChannel
