#pragma once
// A mask for guided tutorials whose hit test is inverted: while active and enabled, a point hits it
// exactly when it lies outside its rectangle, so a click inside passes through to what lies below
// and a click outside is caught. Inactive or disabled, every point hits it.
//
// It is a mask for the stencil depth of MaskImage. The reference UI model has no mask component nor
// ray-caster yet: those will call IsRaycastLocationValid and count this component as a mask.
#include "vanto/core/Math.h"
#include "vanto/core/Object.h"

class MaskHole : public vanto::Behaviour {
public:
    // `screenPoint` in the canvas's screen space (an overlay canvas: world units are pixels).
    bool IsRaycastLocationValid(vanto::Vector2 screenPoint) const;
    // The rectangle in screen space.
    vanto::Rect ScreenRect() const;
};
