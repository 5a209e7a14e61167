#pragma once
// One binder per class scripts see, each in the file named after its class; RegisterBindings calls
// them in this order.
#include "vanto/script/Bind.h"

namespace zelua::device {

void BindDeviceUtil(vanto::script::Registry& reg);
void BindNotchScreenTool(vanto::script::Registry& reg);
void BindUniPasteBoard(vanto::script::Registry& reg);
void BindCaptureScreenshotMgr(vanto::script::Registry& reg);

}  // namespace zelua::device
