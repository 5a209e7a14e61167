/*
 * Registers the channel base class with the script registry, so that scripts can drive whichever
 * concrete channel they hold. The virtual methods are bound as base member pointers, and a call
 * through one still reaches the override of the object's own class. ToString is not virtual, yet
 * its text also varies by class because it asks the virtual ClassName.
 */
#include "zelua/channel/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/channel/ChannelConfig.h"
#include "zelua/channel/ChannelManager.h"
#include "zelua/channel/SdkValueConv.h"

namespace zelua::channel {

void BindBaseChannel(vanto::script::Registry& reg) {
    using namespace GameChannel;
    // No constructor is registered, as the class is abstract. DownloadGame and Pay are the two
    // entries that take an argument list.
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
}

}  // namespace zelua::channel
