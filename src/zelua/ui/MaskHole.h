#pragma once
// A mask for guided tutorials whose hit test is inverted: while active and enabled, a point hits it
// exactly when it lies outside its rectangle, so a click inside passes through to what lies below
// and a click outside is caught. Inactive or disabled, every point hits it.
//
// It counts as a mask for the stencil depth of MaskImage, and the event system's ray-cast asks it
// through IRaycastFilter.
#include "vanto/core/Math.h"
#include "vanto/core/Object.h"
#include "vanto/ui/EventSystem.h"

namespace zelua::ui {

class MaskHole : public vanto::Behaviour, public vanto::ui::IRaycastFilter {
public:
    // `screenPoint` in the canvas's screen space (an overlay canvas: world units are pixels).
    bool IsHitAt(vanto::Vector2 screenPoint) const override;
    // The rectangle in screen space.
    vanto::Rect ScreenRect() const;

protected:
    Component* AddCopyTo(vanto::GameObject& g) const override { return g.AddComponent<MaskHole>(); }
};

}  // namespace zelua::ui
