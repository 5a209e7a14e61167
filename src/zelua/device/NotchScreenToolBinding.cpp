/*
 * Hands the notch queries and the rectangle fitting to scripts as static functions. Each takes
 * bUseOld, so a script picks the Android method anew with every call.
 */
#include "zelua/device/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/device/NotchScreenTool.h"

namespace zelua::device {

void BindNotchScreenTool(vanto::script::Registry& reg) {
    using namespace App::UI;
    // These strings are the names scripts call, including the spelling "ChangeRectTranformSize";
    // changing one breaks its callers.
    reg.Class<NotchScreenTool>("App.UI.NotchScreenTool")
        .StaticFunction("IsNotchSupportVersion", &NotchScreenTool::IsNotchSupportVersion, {"bUseOld"})
        .StaticFunction("IsNotch", &NotchScreenTool::IsNotch, {"bUseOld"})
        .StaticFunction("IsNotch_AndroidP", &NotchScreenTool::IsNotch_AndroidP, {"bUseOld"})
        .StaticFunction("GetNotchSize", &NotchScreenTool::GetNotchSize, {"bUseOld"})
        .StaticFunction("GetBrand", &NotchScreenTool::GetBrand, {"bUseOld"})
        .StaticFunction("GetAndroidPHeight", &NotchScreenTool::GetAndroidPHeight, {"bUseOld"})
        .StaticFunction("ChangeRectTranformSize", &NotchScreenTool::ChangeRectTranformSize,
                        {"oRect", "bUseOld"});
}

}  // namespace zelua::device
