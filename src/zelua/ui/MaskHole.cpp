#include "zelua/ui/MaskHole.h"

vanto::Rect MaskHole::ScreenRect() const {
    auto* rt = gameObject() ? gameObject()->rectTransform() : nullptr;
    if (!rt) return {};
    vanto::Rect r = rt->rect();
    vanto::Vector3 p = rt->position();
    vanto::Vector3 s = rt->lossyScale();
    return {p.x + r.x * s.x, p.y + r.y * s.y, r.width * s.x, r.height * s.y};
}

bool MaskHole::IsRaycastLocationValid(vanto::Vector2 screenPoint) const {
    if (!isActiveAndEnabled()) return true;
    return !ScreenRect().Contains(screenPoint);
}
