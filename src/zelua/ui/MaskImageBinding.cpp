/*
 * Registers the image with its mask count as the one added member; the stencil and material
 * methods stay in C++.
 */
#include "zelua/ui/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "zelua/ui/MaskImage.h"

namespace zelua::ui {

using vanto::scriptengine::AddComponentFactory;

void BindMaskImage(vanto::script::Registry& reg) {
    reg.Class<MaskImage, vanto::ui::Image>("MaskImage").Method("StencilDepth", &MaskImage::StencilDepth);
    AddComponentFactory<MaskImage>();
}

}  // namespace zelua::ui
