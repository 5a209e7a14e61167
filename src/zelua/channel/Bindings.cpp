// Channel manager, Android bridge and SDK front ends for scripts.
#include "zelua/channel/Bindings.h"

#include "vanto/scriptengine/ComponentTypes.h"
#include "zelua/channel/AndroidSDKHelper.h"
#include "zelua/channel/ChannelConfig.h"
#include "zelua/channel/ChannelManager.h"
#include "zelua/channel/CloudClickSDKManager.h"
#include "zelua/channel/IOSIAPExample.h"
#include "zelua/channel/IOSSDKManagers.h"
#include "zelua/channel/ScriptVisibleSDKs.h"
#include "zelua/config/GameConfig.h"
#include "zelua/singleton/SingletonBindings.h"

// Android call arguments from scripts: nil, a string, an integer, a boolean or a sequence of integers.
namespace vanto::script {
// Marks SdkValue as a type with a conversion of its own, given just below, instead of a class
// registered by name. Both specializations have to stand above the binding functions: those bind
// methods that take SdkArgs, and C++ requires an explicit specialization to be declared before the
// first use that would instantiate the general template.
template <>
struct IsSpecialClass<GameChannel::SdkValue> : std::true_type {};
// Converts one script value to one call argument. A list such as {"a", 7, true} is an SdkArgs,
// whose elements are SdkValues, so it stands for a String, an int and a boolean on the Java side.
template <>
struct Conv<GameChannel::SdkValue> {
    // Decides by the type tag alone, except for numbers, which are left to the integer converter.
    // A table passes here whatever it holds; its elements are not looked at until Get reads them.
    // Functions, userdata and threads match no tag in the list and so also end at the integer
    // test.
    static bool Is(lua_State* L, int i) {
        int t = lua_type(L, i);
        // LUA_TNONE is what Lua reports for an index beyond the last argument, so an argument left
        // out is accepted just like an explicit nil.
        return t == LUA_TNIL || t == LUA_TNONE || t == LUA_TSTRING || t == LUA_TBOOLEAN || t == LUA_TTABLE ||
               Conv<std::int32_t>::Is(L, i);
    }
    // Chooses the variant's alternative from the value's real Lua type, and that choice fixes the
    // Java type of the argument. The text "7" stays a String and the number 7 becomes an int. A
    // test with lua_isstring would blur the two, because Lua lets numbers pass as strings there.
    static GameChannel::SdkValue Get(lua_State* L, int i) {
        switch (lua_type(L, i)) {
            case LUA_TNONE:
            case LUA_TNIL:
                // The variant's empty alternative, which is passed to Java as null.
                return std::monostate{};
            case LUA_TSTRING:
                return Conv<std::string>::Get(L, i);
            case LUA_TBOOLEAN:
                // The cast matters: lua_toboolean returns an int, and without the cast the variant
                // would hold an integer, so Java would be handed an int instead of a boolean.
                return static_cast<bool>(lua_toboolean(L, i));
            case LUA_TTABLE:
                // Tables have one meaning here, a sequence of integers for an int[] parameter. A
                // nested list of texts or a table with named keys has no form of its own as a call
                // argument.
                return Conv<std::vector<std::int32_t>>::Get(L, i);
            // Numbers arrive here, since they have no case of their own; the integer converter
            // settles how they are read.
            default:
                return Conv<std::int32_t>::Get(L, i);
        }
    }
    // Names the kinds of value that Is accepts. The list is kept by hand, so a change to Is or Get
    // has to be repeated here.
    static std::string Name() { return "string|integer|boolean|integer[]|nil"; }
};
}  // namespace vanto::script

namespace zelua::channel {

using vanto::script::Self;

namespace {

// Registers the channel base class, the channel manager and two channel functions. The quoted
// names are what scripts depend on: a C++ member can be renamed freely as long as its string
// stays, but changing a string breaks the scripts that use it. The names in braces label the
// parameters in order, so they have to follow the C++ parameter list.
void BindManager(vanto::script::Registry& reg) {
    using namespace GameChannel;
    // The methods are bound through pointers to the base class members. Calling a virtual method
    // through such a pointer still runs the override of the actual object, so a script that calls
    // Login on a channel reaches the concrete channel's version, and the pure virtual methods can
    // be bound here too. The list argument of DownloadGame and Pay is converted element by element
    // through the SdkValue conversion above. ClassName is not bound; scripts can get it with its
    // "GameChannel." prefix from ToString.
    reg.Class<BaseChannel>("GameChannel.BaseChannel")
        .Method("Init", &BaseChannel::Init)
        .Method("DataTrackInit", &BaseChannel::DataTrackInit)
        .Method("GetCompanyName", &BaseChannel::GetCompanyName)
        .Method("GetBundleID", &BaseChannel::GetBundleID)
        .Method("GetProductName", &BaseChannel::GetProductName)
        .Method("GetASProjectName", &BaseChannel::GetASProjectName)
        .Method("GetCurProductName", &BaseChannel::GetCurProductName)
        .Method("GetBuildApkSuffix", &BaseChannel::GetBuildApkSuffix)
        .Method("GetBuildApkName", &BaseChannel::GetBuildApkName)
        .Method("IsInternalChannel", &BaseChannel::IsInternalChannel)
        .Method("IsGooglePlay", &BaseChannel::IsGooglePlay)
        .Method("DownloadGame", &BaseChannel::DownloadGame, {"list"})
        .Method("InstallApk", &BaseChannel::InstallApk)
        .Method("Login", &BaseChannel::Login)
        .Method("Logout", &BaseChannel::Logout)
        .Method("Pay", &BaseChannel::Pay, {"list"})
        .Method("InitBstQuickVerifyApiSDK", &BaseChannel::InitBstQuickVerifyApiSDK)
        .Method("GetQuickLoginToken", &BaseChannel::GetQuickLoginToken)
        .Method("GetQuickVerifyToken", &BaseChannel::GetQuickVerifyToken)
        .Method("ToString", &BaseChannel::ToString);

    // Kept in a variable because the registration goes on in several statements: this chain, the
    // loop over the text callbacks, and the methods after it.
    auto c = reg.Class<ChannelManager>("GameChannel.ChannelManager");
    // Lua names are case-sensitive, and the spellings here are not uniform: the field is
    // onLBSdkDownFullResCB, while the matching methods are SetLBSDKDownFullResCB and
    // OnLBSDKDownFullResCB. Among the properties, channelName has a getter and no setter, whereas
    // the notice, resource, app and svn versions have both. Init is wrapped in a lambda that fixes
    // its script form to one name argument.
    zelua::singleton::BindSingleton(c)
        .Field("channel", &ChannelManager::channel)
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
        .Field("onOrderCommit", &ChannelManager::onOrderCommit)
        .Property("channelName", [](Self<const ChannelManager> m) { return m->channelName(); })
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
    // The SDK's answers, as the listener object forwards them.
    using Text = void (ChannelManager::*)(const std::string&);
    // The shared pointer type requires each entry to take a single text and return nothing; a
    // method with another parameter type does not compile in this table and belongs in the chain
    // below it. A script that calls one of these enters the manager at the same point as the SDK's
    // own message, but skips the listener and therefore its log line. The list also has names the
    // listener does not register, such as the OnRNSDK group, OnLogin and OnSDKPay.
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
        c.Method(name, [fn = fn](Self<ChannelManager> m, const std::string& msg) { ((*m).*fn)(msg); }, {"msg"});
    // These take typed values, where the SDK itself sends text. The listener turns "45" into 45
    // and a status of "0" into true before it calls the manager; a script skips that step and has
    // to pass the number or the boolean itself. So success is true here, not 0. OnQuitGame takes
    // no argument.
    c.Method("OnLBSDKDownFullResCB", &ChannelManager::OnLBSDKDownFullResCB, {"value"})
        .Method("OnLBSDKDownloadProportionCB", &ChannelManager::OnLBSDKDownloadProportionCB, {"value"})
        .Method("OnDownloadGameProgressValueChange", &ChannelManager::OnDownloadGameProgressValueChange,
                {"value"})
        .Method("OnDownloadGameFinished", &ChannelManager::OnDownloadGameFinished, {"succeed"})
        .Method("OnInstallGameFinished", &ChannelManager::OnInstallGameFinished, {"succeed"})
        .Method("OnQuitGame", &ChannelManager::OnQuitGame);

    using NSGameConfig::GameConfig;
    // Both are free functions of the GameChannel namespace, yet scripts find them as static
    // functions of GameConfig. Look for their code with the channels, not in the GameConfig class.
    reg.Class<GameConfig>("NSGameConfig.GameConfig")
        .StaticFunction("GetChannel", &GameChannel::GetChannel, {"platName"})
        .StaticFunction("IsCanSwitchChannelType", &GameChannel::IsCanSwitchChannelType);
}

// Registers the Android call helper and the front ends of the other SDKs. How a class is bound
// follows its kind: static functions for classes used without an object, a singleton binding for
// those with one shared instance, and a component factory for the behaviours that are not
// singletons.
void BindSDKs(vanto::script::Registry& reg) {
    using GameChannel::AndroidSDKHelper;
    using GameChannel::SdkArgs;
    // Lets scripts leave the argument list out: a missing list becomes an empty one. The default
    // arguments of the C++ methods cannot do this, because they are filled in by the compiler at a
    // C++ call site. The bound functions below capture this helper by copy, since they outlive
    // this local variable.
    auto args = [](std::optional<SdkArgs> a) { return a.value_or(SdkArgs{}); };
    // The class has a deleted constructor, so static functions are all it can offer. The typed
    // variants differ in the Java result type they ask for, which has to suit the activity's
    // method; an answer of another type comes back as the default.
    reg.Class<AndroidSDKHelper>("GameChannel.AndroidSDKHelper")
        .StaticFunction("FuncCall",
                        [args](const std::string& m, std::optional<SdkArgs> a) {
                            // Returns nothing, so the script cannot tell from this call whether
                            // the activity received it.
                            AndroidSDKHelper::FuncCall(m, args(a));
                        },
                        {"methodName", "args"})
        .StaticFunction("FuncCallByInt",
                        [args](const std::string& m, std::optional<SdkArgs> a) {
                            // A result of 0 may also mean that there was no activity or that the
                            // call failed.
                            return AndroidSDKHelper::FuncCallByInt(m, args(a));
                        },
                        {"methodName", "args"})
        .StaticFunction("FuncCallByString",
                        [args](const std::string& m, std::optional<SdkArgs> a) {
                            // The result is optional, so a call without an answer stays distinct
                            // from one that answered with an empty text.
                            return AndroidSDKHelper::FuncCallByString(m, args(a));
                        },
                        {"methodName", "args"})
        .StaticFunction("FuncCallByBool",
                        [args](const std::string& m, std::optional<SdkArgs> a) {
                            // A result of false covers a failed call as well as a real false from
                            // the activity.
                            return AndroidSDKHelper::FuncCallByBool(m, args(a));
                        },
                        {"methodName", "args"})
        .StaticFunction("FuncCallByIntArray",
                        [args](const std::string& m, std::optional<SdkArgs> a) {
                            // The script name FuncCallByIntArray has no C++ method behind it, so
                            // the template is called directly. Its result type has to be written
                            // out, because T appears only in the return type and cannot be deduced
                            // from the arguments. A failed call gives no value, not an empty
                            // array.
                            return AndroidSDKHelper::FuncCallByT<std::optional<std::vector<std::int32_t>>>(
                                m, args(a));
                        },
                        {"methodName", "args"});

    using namespace App::GameSDKTool;
    // The functions are static, so scripts call them without an object. The stop function is
    // spelled CloudClink, unlike the others, and scripts have to use that spelling.
    reg.Class<CloudClickSDKManager>("App.GameSDKTool.CloudClickSDKManager")
        .StaticFunction("CloudClickSDKUserStart", &CloudClickSDKManager::CloudClickSDKUserStart, {"user"})
        .StaticFunction("CloudClickSDKIsEmulator", &CloudClickSDKManager::CloudClickSDKIsEmulator)
        .StaticFunction("CloudClickSDKGetLocalIp", &CloudClickSDKManager::CloudClickSDKGetLocalIp)
        .StaticFunction("CloudClinkSDKStop", &CloudClickSDKManager::CloudClinkSDKStop);
    // This manager is a Behaviour as well as a singleton, so it names that base class and uses the
    // MonoSingleton binding, while ChannelManager and LightGameSDKManager use the plain one.
    // OnSucess is spelled with a single c in the class and in the script name alike.
    auto v = reg.Class<IOSVomuSDKManager, vanto::Behaviour>("App.GameSDKTool.IOSVomuSDKManager");
    zelua::singleton::BindMonoSingleton(v)
        .Field("OnCallBack", &IOSVomuSDKManager::OnCallBack)
        .Method("CallLogin", &IOSVomuSDKManager::CallLogin)
        .Method("CallLogout", &IOSVomuSDKManager::CallLogout)
        .Method("CallPayment", &IOSVomuSDKManager::CallPayment, {"payment"})
        .Method("SubmitRoleInfo", &IOSVomuSDKManager::SubmitRoleInfo, {"role"})
        .Method("SubmitEvent", &IOSVomuSDKManager::SubmitEvent, {"event"})
        .Method("GetIPhoneNotchScreenHeight", &IOSVomuSDKManager::GetIPhoneNotchScreenHeight)
        .Method("GetBuildVersion", &IOSVomuSDKManager::GetBuildVersion)
        .Method("SetCallBack", &IOSVomuSDKManager::SetCallBack, {"callback"})
        .Method("OnSucess", &IOSVomuSDKManager::OnSucess, {"msg"})
        .Method("OnFailed", &IOSVomuSDKManager::OnFailed, {"msg"});
    // Gets the singleton binding and nothing more: no method or field of its own is registered
    // here.
    auto l = reg.Class<LightGameSDKManager>("App.GameSDKTool.LightGameSDKManager");
    zelua::singleton::BindSingleton(l);
    // Registered with no members of its own, which gives scripts the type name; the component
    // factory for it is added below.
    reg.Class<App::Mobsdk::OpenADSDKHandler, vanto::Behaviour>("App.Mobsdk.OpenADSDKHandler");
    // Its script name has no namespace prefix, unlike the other classes registered here.
    // GetMD5Hash is static and needs no component, while the callback members work on an instance.
    reg.Class<IOSIAPExample, vanto::Behaviour>("IOSIAPExample")
        .Field("OnSucessCall", &IOSIAPExample::OnSucessCall)
        .Method("SetCallBack", &IOSIAPExample::SetCallBack, {"function"})
        .Method("OnSucess", &IOSIAPExample::OnSucess, {"text"})
        .Method("OnFailed", &IOSIAPExample::OnFailed, {"text"})
        .StaticFunction("GetMD5Hash", &IOSIAPExample::GetMD5Hash, {"input"});
    // Covers the two behaviours bound above without a singleton; IOSVomuSDKManager, which has a
    // singleton binding, gets no factory here. These calls do not take the registry, so their
    // effect is not confined to the one passed in.
    vanto::scriptengine::AddComponentFactory<App::Mobsdk::OpenADSDKHandler>();
    vanto::scriptengine::AddComponentFactory<IOSIAPExample>();
}

}  // namespace

// The single entry point of these bindings: both halves fill the registry given by the caller. A
// new class belongs in BindManager if it is part of the channel system and in BindSDKs if it
// fronts an SDK.
void RegisterBindings(vanto::script::Registry& reg) {
    BindManager(reg);
    BindSDKs(reg);
}

}  // namespace zelua::channel
