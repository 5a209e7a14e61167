// Device services for scripts.
#include "zelua/device/Bindings.h"

#include "zelua/device/ClassBindings.h"

namespace zelua::device {

void RegisterBindings(vanto::script::Registry& reg) {
    BindDeviceUtil(reg);
    BindNotchScreenTool(reg);
    BindUniPasteBoard(reg);
    BindCaptureScreenshotMgr(reg);
}

}  // namespace zelua::device
