/*
 * Makes an image draw only where the masks above it do not all overlap. StencilDepth counts the
 * masking ancestors, GetModifiedMaterial turns that count into a stencil test, and
 * GetModifiedStencil repackages the same result as a StencilState.
 */
#include "zelua/ui/MaskImage.h"

#include "zelua/ui/MaskHole.h"

namespace zelua::ui {

namespace {

bool HasActiveMask(const vanto::GameObject* go) {
    // Several masks on one object still count as a single level.
    for (auto* m : go->GetComponents<MaskHole>())
        if (m->isActiveAndEnabled()) return true;
    for (auto* m : go->GetComponents<vanto::ui::Mask>())
        if (m->isActiveAndEnabled() && m->MaskEnabled()) return true;
    return false;
}

}  // namespace

int MaskImage::StencilDepth() const {
    int depth = 0;
    // The walk starts at the parent, so a mask on the image's own object is not counted.
    for (auto* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
        if (HasActiveMask(t->gameObject())) ++depth;
    return depth;
}

std::shared_ptr<const UIMaterial> MaskImage::GetModifiedMaterial(std::shared_ptr<const UIMaterial> baseMaterial) {
    int depth = StencilDepth();
    if (depth <= 0 || HasActiveMask(gameObject())) return baseMaterial;
    // Depths past 8 exceed an 8-bit stencil; the engine's own masks stop there as well.
    int bits = depth > 8 ? 255 : (1 << depth) - 1;
    auto m = std::make_shared<UIMaterial>(baseMaterial ? *baseMaterial : UIMaterial{});
    m->name = (baseMaterial ? baseMaterial->name : std::string("Default UI Material")) + " (Stencil)";
    m->stencilTest = true;
    // Depth 2 gives bits 3: with NotEqual, a pixel passes unless both low stencil bits are set.
    m->stencilRef = bits;
    m->comparison = vanto::ui::CompareFunction::NotEqual;
    m->operation = vanto::ui::StencilOperation::Keep;
    m->readMask = bits;
    m->writeMask = 0;
    m->colorWriteMask = ColorWriteMask::All;
    // Moved only now, since the copy and the name above still read it.
    m->base = std::move(baseMaterial);
    maskMaterial_ = m;  // the previous stencil material is released here
    return maskMaterial_;
}

vanto::ui::StencilState MaskImage::GetModifiedStencil(const vanto::ui::StencilState& base) {
    // With a null base, an unmasked image gets null back, and the caller's state is returned
    // unchanged.
    auto m = GetModifiedMaterial(nullptr);
    if (!m || !m->stencilTest) return base;
    vanto::ui::StencilState st;
    st.stencilTest = true;
    st.ref = m->stencilRef;
    st.compare = m->comparison;
    st.op = m->operation;
    st.readMask = m->readMask;
    st.writeMask = m->writeMask;
    st.colorWrite = m->colorWriteMask != ColorWriteMask::None;
    return st;
}

}  // namespace zelua::ui
