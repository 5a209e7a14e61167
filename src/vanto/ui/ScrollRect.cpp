/*
 * Scrolls by changing the content's anchored position. Rectangles are compared in screen space,
 * and the resulting shifts are divided by the parent's scale to become anchored units. Drag and
 * wheel set a position and then clamp it, while setting a normalised position does not clamp. The
 * late update compares the normalised position with the last one seen, so movement from any source
 * is reported.
 */
#include "vanto/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

namespace vanto::ui {

namespace {

float Min(const Rect& r, int axis) {
    return axis == 0 ? r.xMin() : r.yMin();
}
float Max(const Rect& r, int axis) {
    return axis == 0 ? r.xMax() : r.yMax();
}
float Size(const Rect& r, int axis) {
    return axis == 0 ? r.width : r.height;
}

// World units per unit of the content's anchored position.
Vector2 ParentScale(const RectTransform* content) {
    // A zero scale is replaced by 1 because callers divide by it.
    Vector3 s = content->parent() ? content->parent()->lossyScale() : Vector3::one();
    return {s.x == 0 ? 1 : s.x, s.y == 0 ? 1 : s.y};
}

}  // namespace

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = viewport_.get()) return v;
    return gameObject() ? gameObject()->rectTransform() : nullptr;
}

float ScrollRect::NormalizedPosition(int axis) const {
    RectTransform* c = content();
    RectTransform* v = viewport();
    if (!c || !v) return 0;
    Rect cr = RectGeometry::ScreenRect(c), vr = RectGeometry::ScreenRect(v);
    float hidden = Size(cr, axis) - Size(vr, axis);
    // Content that fits has no range to scroll, so the answer is one of the two ends.
    if (hidden <= 0) return Min(vr, axis) > Min(cr, axis) ? 1.0f : 0.0f;
    // With the viewport at 0..100 and the content at -50..250, 200 is hidden and the result is 50
    // / 200 = 0.25.
    return (Min(vr, axis) - Min(cr, axis)) / hidden;
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content();
    RectTransform* v = viewport();
    if (!c || !v) return;
    Rect cr = RectGeometry::ScreenRect(c), vr = RectGeometry::ScreenRect(v);
    float hidden = Size(cr, axis) - Size(vr, axis);
    // The inverse of NormalizedPosition: 0.25 with 200 hidden puts the content's edge 50 before
    // the viewport's.
    float desiredMin = Min(vr, axis) - value * hidden;
    float delta = desiredMin - Min(cr, axis);
    Vector2 scale = ParentScale(c);
    Vector2 ap = c->anchoredPosition();
    if (axis == 0)
        ap.x += delta / scale.x;
    else
        ap.y += delta / scale.y;
    c->set_anchoredPosition(ap);
}

void ScrollRect::Clamp() {
    RectTransform* c = content();
    RectTransform* v = viewport();
    if (!c || !v || movementType_ == MovementType::Unrestricted) return;
    Rect cr = RectGeometry::ScreenRect(c), vr = RectGeometry::ScreenRect(v);
    Vector2 scale = ParentScale(c);
    Vector2 ap = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        float shift = 0;
        // Larger content must cover the viewport: at 20..320 over 0..100 it shifts by -20 to close
        // the gap. Smaller content must instead stay inside it.
        if (Size(cr, axis) > Size(vr, axis)) {
            if (Min(cr, axis) > Min(vr, axis)) shift = Min(vr, axis) - Min(cr, axis);
            if (Max(cr, axis) < Max(vr, axis)) shift = Max(vr, axis) - Max(cr, axis);
        } else {
            if (Min(cr, axis) < Min(vr, axis)) shift = Min(vr, axis) - Min(cr, axis);
            if (Max(cr, axis) > Max(vr, axis)) shift = Max(vr, axis) - Max(cr, axis);
        }
        if (axis == 0)
            ap.x += shift / scale.x;
        else
            ap.y += shift / scale.y;
    }
    c->set_anchoredPosition(ap);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content()) return;
    dragging_ = true;
    // Both starting points are kept, so each drag event is worked out from the start and clamping
    // along the way adds up no error.
    pointerStart_ = e.position;
    contentStart_ = content()->anchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !isActiveAndEnabled() || !content()) return;
    RectTransform* c = content();
    Vector2 scale = ParentScale(c);
    Vector2 d = e.position - pointerStart_;
    // An axis that is switched off keeps its value from the start of the drag.
    Vector2 pos = contentStart_;
    if (horizontal_) pos.x += d.x / scale.x;
    if (vertical_) pos.y += d.y / scale.y;
    c->set_anchoredPosition(pos);
    Clamp();
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::CopyFrom(const Component& original, const CopyMap& map) {
    Behaviour::CopyFrom(original, map);
    CopyMembers(*this, original, &ScrollRect::horizontal_, &ScrollRect::vertical_, &ScrollRect::movementType_,
                &ScrollRect::scrollSensitivity_);
    CopyMapped(*this, original, map, &ScrollRect::content_, &ScrollRect::viewport_);
}

void ScrollRect::OnScroll(PointerEventData& e) {
    // The wheel is ignored during a drag, since the next drag event would overwrite its movement.
    if (!isActiveAndEnabled() || !content() || dragging_) return;
    Vector2 d = e.scrollDelta;
    // Flipped because showing what lies above means moving the content down.
    d.y = -d.y;
    // In a view with one axis the stronger wheel direction drives it: (3, -1) scrolls a vertical
    // view by 3.
    if (vertical_ && !horizontal_ && std::abs(d.x) > std::abs(d.y)) d.y = d.x;
    if (horizontal_ && !vertical_ && std::abs(d.y) > std::abs(d.x)) d.x = d.y;
    RectTransform* c = content();
    Vector2 pos = c->anchoredPosition();
    if (horizontal_) pos.x += d.x * scrollSensitivity_;
    if (vertical_) pos.y += d.y * scrollSensitivity_;
    c->set_anchoredPosition(pos);
    Clamp();
}

void ScrollRect::LateUpdate() {
    if (!content()) return;
    Vector2 n = normalizedPosition();
    if (!(n == lastNormalized_)) {
        // (-1, -1) is the starting value, meaning nothing was seen yet: the first position is
        // recorded without an event.
        bool first = lastNormalized_ == Vector2{-1, -1};
        lastNormalized_ = n;
        if (!first) onValueChanged_.Invoke(n);
    }
}

}  // namespace vanto::ui
