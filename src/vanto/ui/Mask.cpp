/*
 * Decides whether a mask is in force, which points it lets through, and how many masks lie above a
 * transform.
 */
#include "vanto/ui/Mask.h"

#include "vanto/ui/Graphic.h"
#include "vanto/ui/RectGeometry.h"

namespace vanto::ui {

Graphic* Mask::graphic() const {
    return GetComponent<Graphic>();
}

void Mask::CopyFrom(const Component& original, const CopyMap& map) {
    Behaviour::CopyFrom(original, map);
    CopyMembers(*this, original, &Mask::showMaskGraphic_);
}

bool Mask::MaskEnabled() const {
    return isActiveAndEnabled() && graphic() != nullptr;
}

bool Mask::IsHitAt(Vector2 p) const {
    // An inactive mask filters nothing, so every point passes.
    if (!isActiveAndEnabled()) return true;
    return RectGeometry::ContainsScreenPoint(gameObject()->rectTransform(), p);
}

int GetStencilDepth(const Transform* t) {
    int depth = 0;
    for (Transform* p = t ? t->parent() : nullptr; p; p = p->parent()) {
        for (Mask* m : p->gameObject()->GetComponents<Mask>())
            if (m->MaskEnabled()) {
                ++depth;
                // Several masks on one object still count as one level.
                break;
            }
    }
    return depth;
}

}  // namespace vanto::ui
