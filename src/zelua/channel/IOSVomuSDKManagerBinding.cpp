/*
 * Exposes IOSVomuSDKManager to scripts as a singleton Behaviour. A script installs its callback
 * through SetCallBack or the OnCallBack field, then calls the request methods; both ways write the
 * same member, so the last one set receives the answers.
 */
#include "zelua/channel/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/channel/IOSVomuSDKManager.h"
#include "zelua/singleton/SingletonBindings.h"

namespace zelua::channel {

void BindIOSVomuSDKManager(vanto::script::Registry& reg) {
    using App::GameSDKTool::IOSVomuSDKManager;
    auto v = reg.Class<IOSVomuSDKManager, vanto::Behaviour>("App.GameSDKTool.IOSVomuSDKManager");
    // BindMonoSingleton adds the shared singleton members and returns the class entry, so the
    // chain goes on with this class's own members.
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
}

}  // namespace zelua::channel
