/*
 * Publishes DeviceUtil to scripts under one class name, with static entries only, because its
 * deleted constructor rules out instances. The two device facts are properties, read without a
 * call; the rest are functions. Parameter names are listed in the order of the C++ signatures, so
 * a changed signature needs its list changed too.
 */
#include "zelua/device/ClassBindings.h"

#include "vanto/assets/Texture.h"
#include "vanto/script/Bind.h"
#include "vanto/web/WebFetch.h"
#include "zelua/device/DeviceUtil.h"

namespace zelua::device {

void BindDeviceUtil(vanto::script::Registry& reg) {
    using namespace App::UI;
    // SetKeepScreenOn, ChangeInputState, WriteFile and WriteFileByText have empty bodies, and
    // IsNeedInput returns false every time. Scripts can call them, but WriteFile creates no file
    // and reports nothing.
    reg.Class<DeviceUtil>("App.UI.DeviceUtil")
        .StaticProperty("DeviceIdentifier", &DeviceUtil::DeviceIdentifier)
        .StaticProperty("DeviceModel", &DeviceUtil::DeviceModel)
        .StaticFunction("GetMD5Hash", &DeviceUtil::GetMD5Hash, {"key"})
        .StaticFunction("GetBase64Str", &DeviceUtil::GetBase64Str, {"sText"})
        .StaticFunction("Base64ToString", &DeviceUtil::Base64ToString, {"sBase64Text"})
        .StaticFunction("EscapeURL", &DeviceUtil::EscapeURL, {"sCheckWord"})
        .StaticFunction("UnEscapeURL", &DeviceUtil::UnEscapeURL, {"sCheckWord"})
        .StaticFunction("IsValidIP", &DeviceUtil::IsValidIP, {"ip"})
        .StaticFunction("GetHostEntry", &DeviceUtil::GetHostEntry, {"sAddress"})
        .StaticFunction("GetNetWorkImage",
                        [](const vanto::WebFetch* w) { return DeviceUtil::GetNetWorkImage(w); }, {"tWinfo"})
        .StaticFunction("GetBattery", &DeviceUtil::GetBattery)
        .StaticFunction("GetNetStatus", &DeviceUtil::GetNetStatus)
        .StaticFunction("SetKeepScreenOn", &DeviceUtil::SetKeepScreenOn)
        .StaticFunction("ExplorerFolder", &DeviceUtil::ExplorerFolder, {"folder"})
        .StaticFunction("IsNeedInput", &DeviceUtil::IsNeedInput)
        .StaticFunction("ChangeInputState", &DeviceUtil::ChangeInputState, {"bState"})
        .StaticFunction("WriteFile", &DeviceUtil::WriteFile, {"sPath", "sText", "bAppend"})
        .StaticFunction("WriteFileByText", &DeviceUtil::WriteFileByText, {"sPath", "sText"});
}

}  // namespace zelua::device
