#include "zelua/ui/MaskHole.h"

namespace zelua::ui {

vanto::Rect MaskHole::ScreenRect() const {
    auto* rt = gameObject() ? gameObject()->rectTransform() : nullptr;
    if (!rt) return {};
    // Placed by its anchors, as the ray-cast places every rectangle.
    return vanto::ui::RectGeometry::ScreenRect(rt);
}

bool MaskHole::IsHitAt(vanto::Vector2 screenPoint) const {
    if (!isActiveAndEnabled()) return true;
    return !ScreenRect().Contains(screenPoint);
}

}  // namespace zelua::ui
