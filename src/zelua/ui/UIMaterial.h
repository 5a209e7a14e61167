#pragma once
// A UI material as far as its stencil state goes.
#include <memory>
#include <string>

#include "vanto/ui/Mask.h"

namespace zelua::ui {

// Bits as the usual graphics APIs number them.
enum class ColorWriteMask { None = 0, Alpha = 1, Blue = 2, Green = 4, Red = 8, All = 15 };

struct UIMaterial {
    std::string name = "Default UI Material";
    bool stencilTest = false;
    int stencilRef = 0;
    vanto::ui::CompareFunction comparison = vanto::ui::CompareFunction::Always;
    vanto::ui::StencilOperation operation = vanto::ui::StencilOperation::Keep;
    int readMask = 255;
    int writeMask = 255;
    ColorWriteMask colorWriteMask = ColorWriteMask::All;
    std::shared_ptr<const UIMaterial> base;  // what a stencil material was made from
};

}  // namespace zelua::ui
