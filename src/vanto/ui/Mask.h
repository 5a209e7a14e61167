#pragma once
// A stencil mask: a graphic with an active Mask writes its shape into the stencil buffer, and the
// graphics below it draw only where every mask above them wrote. Each nested mask takes one stencil bit.
#include "vanto/core/Object.h"
#include "vanto/ui/EventSystem.h"
#include "vanto/ui/StencilState.h"

namespace vanto::ui {

class Graphic;

class Mask : public Behaviour, public IRaycastFilter, public RequiresRectTransform {
  public:
    bool showMaskGraphic() const { return showMaskGraphic_; }
    void set_showMaskGraphic(bool s) { DrawChanges::Set(showMaskGraphic_, s); }
    Graphic* graphic() const;
    // Active, enabled and with a graphic to give the shape.
    bool MaskEnabled() const;
    // Only points inside the mask's rectangle reach what it masks.
    bool IsHitAt(Vector2 screenPoint) const override;

  protected:
    Component* AddCopyTo(GameObject& g) const override { return g.AddComponent<Mask>(); }
    void CopyFrom(const Component& original, const CopyMap& map) override;

  private:
    bool showMaskGraphic_ = true;
};

// Enabled masks on the parents of `t` (its own object excluded).
int GetStencilDepth(const Transform* t);

}  // namespace vanto::ui
