/*
 * Routes each drag either to this scroll view or to its parent. OnBeginDrag compares the
 * movement's two axes and stores the choice in isSelf, which OnDrag and OnEndDrag then follow.
 * InitScroll has to supply the parent first; without one this view takes every drag.
 */
#include "zelua/ui/VHScrollRect.h"

#include <cmath>

namespace App::UI {

VHScrollRect* VHScrollRect::GetScroll(vanto::Transform* transform) {
    if (!transform || !transform->gameObject()) return nullptr;
    auto* s = transform->gameObject()->GetComponent<VHScrollRect>();
    return s ? s : transform->gameObject()->AddComponent<VHScrollRect>();
}

void VHScrollRect::InitScroll(vanto::ui::ScrollRect* parent) {
    parentScroll = parent;
    parentHandle_ = vanto::Handle<vanto::ui::ScrollRect>(parent);
    // Read once here: a later change of the scroll direction needs another InitScroll.
    isVertical = vertical();
}

void VHScrollRect::OnBeginDrag(vanto::ui::PointerEventData& e) {
    vanto::Vector2 d = vanto::ui::Input::touchCount() > 0 ? vanto::ui::Input::GetTouch(0).deltaPosition : e.delta;
    vanto::ui::ScrollRect* parent = Parent();
    // Both comparisons are strict, so a tie goes to the parent. For a vertical view, a movement of
    // (3, -8) is its own, while (8, 3) and (5, 5) are the parent's.
    bool mine = !parent || (isVertical ? std::abs(d.x) < std::abs(d.y) : std::abs(d.x) > std::abs(d.y));
    if (mine) {
        isSelf = true;
        ScrollRect::OnBeginDrag(e);
    } else {
        isSelf = false;
        parent->OnBeginDrag(e);
    }
}

void VHScrollRect::OnDrag(vanto::ui::PointerEventData& e) {
    vanto::ui::ScrollRect* parent = Parent();
    // A parent destroyed in mid-drag leaves an empty handle, and the rest of the drag then falls
    // to this view.
    if (isSelf || !parent)
        ScrollRect::OnDrag(e);
    else
        parent->OnDrag(e);
}

void VHScrollRect::OnEndDrag(vanto::ui::PointerEventData& e) {
    vanto::ui::ScrollRect* parent = Parent();
    if (isSelf || !parent)
        ScrollRect::OnEndDrag(e);
    else
        parent->OnEndDrag(e);
}

void VHScrollRect::CopyFrom(const Component& original, const vanto::CopyMap& map) {
    ScrollRect::CopyFrom(original, map);
    vanto::CopyMembers(*this, original, &VHScrollRect::isVertical, &VHScrollRect::isSelf);
    vanto::CopyMapped(*this, original, map, &VHScrollRect::parentHandle_);
    // Taken from the mapped handle so that the raw pointer and the handle name the same parent in
    // the copy.
    parentScroll = parentHandle_.get();
}

}  // namespace App::UI
