/*
 * Lets scripts find or add the screenshot component, start a capture on it and read its state and
 * folders. CutImage, SetClock and endWriter are not bound, so they stay reachable from C++ only.
 */
#include "zelua/device/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/device/CaptureScreenshotMgr.h"

namespace zelua::device {

void BindCaptureScreenshotMgr(vanto::script::Registry& reg) {
    using namespace App::UI;
    using C = CaptureScreenshotMgr;
    // Names vanto::Behaviour as the base, matching the C++ inheritance.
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
