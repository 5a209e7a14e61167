/*
 * Supplies what concrete layout groups share: picking the children that take part, turning
 * alignment into a fraction, and writing a position and length into a child's rectangle. Padding
 * is set through the single setters, so DrawChanges hears of each side.
 */
#include "vanto/ui/LayoutGroup.h"

#include <algorithm>
#include "vanto/ui/LayoutSystem.h"

namespace vanto::ui {

float LayoutGroup::SizeAlong(const RectTransform* rt, int axis) {
    Rect r = rt->rect();
    return axis == 0 ? r.width : r.height;
}

void LayoutGroup::SetPadding(int left, int right, int top, int bottom) {
    set_paddingLeft(left);
    set_paddingRight(right);
    set_paddingTop(top);
    set_paddingBottom(bottom);
}

std::vector<RectTransform*> LayoutGroup::Elements() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform()->children()) {
        if (!t->isRect() || !t->gameObject()->activeSelf() || t->gameObject()->IsPendingDestroy()) continue;
        if (LayoutSystem::IsExcluded(static_cast<RectTransform*>(t))) continue;
        out.push_back(static_cast<RectTransform*>(t));
    }
    return out;
}

// Reads the enum value as row * 3 + column: 5 gives column 2, so 1 across, and row 1, so 0.5 down.
float LayoutGroup::AlignmentAlong(int axis) const {
    int a = static_cast<int>(alignment_);
    return (axis == 0 ? a % 3 : a / 3) * 0.5f;
}

void LayoutGroup::PlaceAlong(RectTransform* child, int axis, float pos, float size) {
    Vector2 amin = child->anchorMin(), amax = child->anchorMax(), sd = child->sizeDelta();
    Vector2 ap = child->anchoredPosition(), pivot = child->pivot();
    if (axis == 0) {
        // With both anchors on one edge, sizeDelta is the length itself, not a difference from the
        // parent's size.
        amin.x = amax.x = 0;
        sd.x = size;
        ap.x = pos + size * pivot.x;
    } else {
        amin.y = amax.y = 1;
        sd.y = size;
        // Y grows upward from the top anchor, hence the minus signs: pos 10, size 20, pivot 0.5
        // gives -20.
        ap.y = -pos - size * (1 - pivot.y);
    }
    child->set_anchorMin(amin);
    child->set_anchorMax(amax);
    child->set_sizeDelta(sd);
    child->set_anchoredPosition(ap);
}

void LayoutGroup::CopyFrom(const Component& original, const CopyMap& map) {
    Behaviour::CopyFrom(original, map);
    const auto& o = static_cast<const LayoutGroup&>(original);
    std::copy(std::begin(o.pad_), std::end(o.pad_), pad_);
    alignment_ = o.alignment_;
}

}  // namespace vanto::ui
