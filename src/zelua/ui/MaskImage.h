#pragma once
// An image drawn only outside the area of the mask that encloses it (the dark overlay of a guided
// tutorial): below at least one mask (stencil depth d > 0) and without an active mask of its own, it
// draws with a stencil test of reference 2^d − 1, comparison not-equal, operation keep, read mask
// 2^d − 1, write mask 0 and all colour channels; otherwise with the material it was given.
//
// UIMaterial carries the stencil state; the renderer takes it through IStencilModifier. The masks
// counted are the active, enabled MaskHole and UI Mask components above the image.
#include <memory>

#include "vanto/ui/Graphic.h"
#include "vanto/ui/Mask.h"
#include "zelua/ui/UIMaterial.h"

namespace zelua::ui {

class MaskImage : public vanto::ui::Image, public vanto::ui::IStencilModifier {
public:
    // What the renderer draws with: the stencil of GetModifiedMaterial.
    vanto::ui::StencilState GetModifiedStencil(const vanto::ui::StencilState& base) override;
    // Masks above this image (its own object excluded).
    int StencilDepth() const;
    // The material to draw with, made from `baseMaterial`. A stencil material made here replaces
    // (and releases) the one made before.
    std::shared_ptr<const UIMaterial> GetModifiedMaterial(std::shared_ptr<const UIMaterial> baseMaterial);

protected:
    // Its settings are the image's; the stencil material is made again when drawn.
    Component* AddCopyTo(vanto::GameObject& g) const override { return g.AddComponent<MaskImage>(); }

private:
    std::shared_ptr<const UIMaterial> maskMaterial_;
};

}  // namespace zelua::ui
