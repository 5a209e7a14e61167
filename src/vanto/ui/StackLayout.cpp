/*
 * Measures a stack and places its children. Measuring and placing share ChildSizes and Total, so
 * the size a group reports matches the one it later divides up. Along the main axis sizes add up;
 * across it the largest child counts.
 */
#include "vanto/ui/StackLayout.h"

#include <algorithm>
#include "vanto/ui/LayoutSystem.h"

namespace vanto::ui {

LayoutSizes StackLayout::ChildSizes(RectTransform* child, int axis) const {
    LayoutSizes s;
    if (control_[axis]) {
        s = LayoutSystem::SizesOf(child, axis);
    } else {
        // A child the group does not control counts with its current length as both minimum and
        // preferred, so it is never planned to shrink.
        s.min = s.preferred = SizeAlong(child, axis);
    }
    if (expand_[axis]) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

// Preferred sizes 50 and 80 with spacing 10 and padding 20 give 50 + 80 + 10 + 20 = 160 along the
// stack and 80 + 20 = 100 across it.
LayoutSizes StackLayout::Total(const std::vector<LayoutSizes>& children, int axis) const {
    LayoutSizes total;
    for (const LayoutSizes& s : children) {
        if (axis == main_) {
            total.min += s.min;
            total.preferred += s.preferred;
            total.flexible += s.flexible;
        } else {
            total.min = std::max(total.min, s.min);
            total.preferred = std::max(total.preferred, s.preferred);
            total.flexible = std::max(total.flexible, s.flexible);
        }
    }
    // The size test also keeps the unsigned subtraction from wrapping when there are no children.
    if (axis == main_ && children.size() > 1) {
        float gaps = spacing_ * static_cast<float>(children.size() - 1);
        total.min += gaps;
        total.preferred += gaps;
    }
    total.min += Padding(axis);
    total.preferred += Padding(axis);
    return total;
}

LayoutSizes StackLayout::GroupSizes(int axis) const {
    std::vector<LayoutSizes> sizes;
    for (RectTransform* c : Elements()) sizes.push_back(ChildSizes(c, axis));
    return Total(sizes, axis);
}

void StackLayout::ApplyLayout() {
    auto* rt = gameObject()->rectTransform();
    if (!rt) return;
    auto elements = Elements();
    // Widths first: a text's height depends on the width it wraps at.
    for (int axis = 0; axis < 2; ++axis) {
        const float size = SizeAlong(rt, axis), inner = size - Padding(axis);
        std::vector<LayoutSizes> sizes;
        sizes.reserve(elements.size());
        for (RectTransform* c : elements) sizes.push_back(ChildSizes(c, axis));
        if (axis != main_) {
            for (size_t i = 0; i < elements.size(); ++i) {
                RectTransform* c = elements[i];
                const LayoutSizes& s = sizes[i];
                float len = SizeAlong(c, axis);
                // Across the stack a flexible child fills the inner space, and others take their
                // preferred length up to it. The minimum wins over both: with 100 inside, a child
                // with minimum 120 gets 120 and sticks out.
                if (control_[axis])
                    len = std::max(s.min, s.flexible > 0 ? inner : std::min(inner, s.preferred));
                PlaceAlong(c, axis, PaddingStart(axis) + (inner - len) * AlignmentAlong(axis), len);
            }
            continue;
        }
        const LayoutSizes total = Total(sizes, axis);
        float towardPreferred = 1, perFlexible = 0, pos = PaddingStart(axis);
        // Too little room shrinks all children by the same fraction: size 120 between a minimum of
        // 100 and a preferred 200 gives each its minimum plus a fifth of the way to its preferred
        // length.
        if (size < total.preferred) {
            float range = total.preferred - total.min;
            towardPreferred = range > 0 ? std::clamp((size - total.min) / range, 0.0f, 1.0f) : 0;
        } else if (total.flexible > 0) {
            // Spare room is shared by flexible weight: 300 against a preferred 200 and a total
            // weight of 2 gives 50 per unit.
            perFlexible = (size - total.preferred) / total.flexible;
        } else {
            // With nothing flexible, the spare room shifts the whole stack by its alignment.
            pos += (size - total.preferred) * AlignmentAlong(axis);
        }
        for (size_t i = 0; i < elements.size(); ++i) {
            RectTransform* c = elements[i];
            const LayoutSizes& s = sizes[i];
            float slot = s.min + (s.preferred - s.min) * towardPreferred + s.flexible * perFlexible;
            // An uncontrolled child keeps its length and is aligned within its slot, while the
            // position still advances by the whole slot.
            float len = control_[axis] ? slot : SizeAlong(c, axis);
            PlaceAlong(c, axis, pos + (slot - len) * AlignmentAlong(axis), len);
            pos += slot + spacing_;
        }
    }
}

void StackLayout::CopyFrom(const Component& original, const CopyMap& map) {
    // The main axis is not copied, as the constructor fixes it.
    LayoutGroup::CopyFrom(original, map);
    const auto& o = static_cast<const StackLayout&>(original);
    spacing_ = o.spacing_;
    std::copy(std::begin(o.control_), std::end(o.control_), control_);
    std::copy(std::begin(o.expand_), std::end(o.expand_), expand_);
}

}  // namespace vanto::ui
