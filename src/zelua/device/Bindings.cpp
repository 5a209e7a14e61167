// Device services for scripts.
#include "zelua/device/Bindings.h"

#include "vanto/assets/Texture.h"
#include "vanto/script/Bind.h"
#include "vanto/web/WebFetch.h"
#include "zelua/device/CaptureScreenshotMgr.h"
#include "zelua/device/DeviceUtil.h"
#include "zelua/device/NotchScreenTool.h"
#include "zelua/device/UniPasteBoard.h"

namespace zelua::device {

// Each class goes in under an "App.UI." name, and the lists in braces name the parameters. The
// strings are written apart from the member pointers, so renaming a C++ member leaves the script
// name as it is, while changing a string breaks the scripts that use it.
void RegisterBindings(vanto::script::Registry& reg) {
    using namespace App::UI;
    // DeviceUtil has a deleted constructor, so only static entries are registered and there is no
    // object to pass. Its header only forward-declares the sprite and the request, which is why
    // the texture and web headers are included above.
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
        .StaticFunction("GetNetWorkImage", [](const vanto::WebFetch* w) { return DeviceUtil::GetNetWorkImage(w); },
                        {"tWinfo"})
        .StaticFunction("GetBattery", &DeviceUtil::GetBattery)
        .StaticFunction("GetNetStatus", &DeviceUtil::GetNetStatus)
        .StaticFunction("SetKeepScreenOn", &DeviceUtil::SetKeepScreenOn)
        .StaticFunction("ExplorerFolder", &DeviceUtil::ExplorerFolder, {"folder"})
        .StaticFunction("IsNeedInput", &DeviceUtil::IsNeedInput)
        .StaticFunction("ChangeInputState", &DeviceUtil::ChangeInputState, {"bState"})
        .StaticFunction("WriteFile", &DeviceUtil::WriteFile, {"sPath", "sText", "bAppend"})
        .StaticFunction("WriteFileByText", &DeviceUtil::WriteFileByText, {"sPath", "sText"});
    // The name "ChangeRectTranformSize" repeats the spelling of the C++ method; scripts look it up
    // by that exact text.
    reg.Class<NotchScreenTool>("App.UI.NotchScreenTool")
        .StaticFunction("IsNotchSupportVersion", &NotchScreenTool::IsNotchSupportVersion, {"bUseOld"})
        .StaticFunction("IsNotch", &NotchScreenTool::IsNotch, {"bUseOld"})
        .StaticFunction("IsNotch_AndroidP", &NotchScreenTool::IsNotch_AndroidP, {"bUseOld"})
        .StaticFunction("GetNotchSize", &NotchScreenTool::GetNotchSize, {"bUseOld"})
        .StaticFunction("GetBrand", &NotchScreenTool::GetBrand, {"bUseOld"})
        .StaticFunction("GetAndroidPHeight", &NotchScreenTool::GetAndroidPHeight, {"bUseOld"})
        .StaticFunction("ChangeRectTranformSize", &NotchScreenTool::ChangeRectTranformSize,
                        {"oRect", "bUseOld"});
    // The read gives an optional, so a script can tell missing clipboard text from an empty one.
    reg.Class<UniPasteBoard>("App.UI.UniPasteBoard")
        .StaticFunction("GetClipBoardString", &UniPasteBoard::GetClipBoardString)
        .StaticFunction("SetClipBoardString", &UniPasteBoard::SetClipBoardString, {"text"});
    using C = CaptureScreenshotMgr;
    // Unlike the classes above this one is a component: a script gets the instance from GetCapMgr
    // and calls the methods on it. CaptureScreenshot sets _name before its coroutine starts, so
    // the file name can be read right after the call, although the file is written only after the
    // frame has ended.
    reg.Class<C, vanto::Behaviour>("App.UI.CaptureScreenshotMgr")
        .StaticFunction("GetCapMgr", &C::GetCapMgr, {"oTran"})
        .Method("CaptureScreenshot", &C::CaptureScreenshot)
        .Field("_name", &C::_name)
        .Field("IsWriting", &C::IsWriting)
        .StaticFunction("GetCurTime", &C::GetCurTime)
        .Method("ScanImageFile", &C::ScanImageFile, {"path"})
        .StaticFunction("StorageRoot", &C::StorageRoot)
        .StaticFunction("StorageFolder", &C::StorageFolder);
}

}  // namespace zelua::device
