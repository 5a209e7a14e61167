/*
 * Sets an object's width and height to the minimum or preferred size the layout system reports for
 * it.
 */
#include "vanto/ui/SizeFitter.h"

#include "vanto/ui/LayoutSystem.h"

namespace vanto::ui {

void SizeFitter::ApplyLayout() {
    auto* rt = gameObject()->rectTransform();
    if (!rt) return;
    // Width is set before the height is asked for, since a text's height can depend on its width.
    for (int axis = 0; axis < 2; ++axis) {
        if (fit_[axis] == Fit::Off) continue;
        LayoutSizes s = LayoutSystem::SizesOf(rt, axis);
        rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                      fit_[axis] == Fit::Minimum ? s.min : s.preferred);
    }
}

void SizeFitter::CopyFrom(const Component& original, const CopyMap& map) {
    Behaviour::CopyFrom(original, map);
    const auto& o = static_cast<const SizeFitter&>(original);
    fit_[0] = o.fit_[0];
    fit_[1] = o.fit_[1];
}

}  // namespace vanto::ui
