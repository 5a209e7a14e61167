/*
 * Scrolls content by changing its anchored position. Bounds are compared as screen rectangles, and
 * each resulting shift is divided by the parent's scale before it is added to that position. Drag
 * events place the content from the point where the drag began, and the wheel moves it in steps.
 * The late update then springs, glides or clamps content that is not being dragged, measures the
 * speed of content that is, and reports a changed normalised position.
 */
#include "vanto/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "vanto/core/Engine.h"
#include "vanto/ui/LayoutSystem.h"
#include "vanto/ui/RectGeometry.h"

namespace vanto::ui {

namespace {

// In these helpers axis 0 is horizontal and any other value vertical, so the bounds code can be
// written once for both.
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
    Vector3 s = content->parent() ? content->parent()->lossyScale() : Vector3::one();
    // A zero scale is replaced by 1 because callers divide by the result.
    return {s.x == 0 ? 1 : s.x, s.y == 0 ? 1 : s.y};
}

// How far a drag pulled `overshoot` past the bounds shows: less and less of each further pixel, never
// more than the viewport's size.
float RubberBand(float overshoot, float viewSize) {
    if (viewSize <= 0) return 0;
    // An overshoot of 100 in a view of 200 shows as (1 - 1 / 1.275) * 200, about 43. The sign is
    // put back afterwards.
    float pulled = (1 - 1 / (std::abs(overshoot) * 0.55f / viewSize + 1)) * viewSize;
    return overshoot < 0 ? -pulled : pulled;
}

// A critically damped approach of `target` over about `smoothTime` seconds, never past it.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime, x = omega * dt;
    // A cheap approximation of exp(-x), which stays between 0 and 1 for any positive step, so a
    // long frame cannot make the spring blow up.
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // True when the step has reached or crossed the target from the side it started on. The speed
    // is dropped too, or the next step would carry it past.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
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
    // Content that fits has no hidden part to divide by, so the result is only 0 or 1, by which
    // side of the view's lower edge its own lies on.
    if (hidden <= 0) return Min(vr, axis) > Min(cr, axis) ? 1.0f : 0.0f;
    // Content from -50 to 250 in a view from 0 to 100 hides 200, which gives 50 / 200 = 0.25.
    return (Min(vr, axis) - Min(cr, axis)) / hidden;
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content();
    RectTransform* v = viewport();
    if (!c || !v) return;
    Rect cr = RectGeometry::ScreenRect(c), vr = RectGeometry::ScreenRect(v);
    float hidden = Size(cr, axis) - Size(vr, axis);
    // The inverse of NormalizedPosition: 0.25 of 200 hidden units puts the content's lower edge 50
    // before the view's. The value is not limited to 0..1, so content may land out of bounds until
    // the next late update.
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

Vector2 ScrollRect::BoundsCorrection() const {
    RectTransform* c = content();
    RectTransform* v = viewport();
    if (!c || !v || movementType_ == MovementType::Unrestricted) return {};
    Rect cr = RectGeometry::ScreenRect(c), vr = RectGeometry::ScreenRect(v);
    float shift[2] = {0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        // Content larger than the view must cover it, while smaller content must stay inside it.
        // Larger content at 20..320 in a view at 0..100 leaves a gap of 20 and gets a shift of
        // -20. Within either branch at most one of the two tests can hold.
        if (Size(cr, axis) > Size(vr, axis)) {
            if (Min(cr, axis) > Min(vr, axis)) shift[axis] = Min(vr, axis) - Min(cr, axis);
            if (Max(cr, axis) < Max(vr, axis)) shift[axis] = Max(vr, axis) - Max(cr, axis);
        } else {
            if (Min(cr, axis) < Min(vr, axis)) shift[axis] = Min(vr, axis) - Min(cr, axis);
            if (Max(cr, axis) > Max(vr, axis)) shift[axis] = Max(vr, axis) - Max(cr, axis);
        }
    }
    // Rounding in the screen-space round trip is no overshoot.
    for (float& v : shift)
        if (std::abs(v) < 1e-3f) v = 0;
    return {shift[0], shift[1]};
}

void ScrollRect::Clamp() {
    RectTransform* c = content();
    if (!c) return;
    Vector2 shift = BoundsCorrection(), scale = ParentScale(c);
    if (shift == Vector2{}) return;
    Vector2 ap = c->anchoredPosition();
    c->set_anchoredPosition({ap.x + shift.x / scale.x, ap.y + shift.y / scale.y});
}

// Places the content at the requested position first, because BoundsCorrection measures it where
// it stands. The full shift would bring it to the edge; taking off the rubber-band part leaves
// that much showing. With a shift of -100, a view of 200 and scale 1, the position moves by -100 +
// 43 = -57.
Vector2 ScrollRect::Stretched(Vector2 anchored) {
    RectTransform* c = content();
    RectTransform* v = viewport();
    c->set_anchoredPosition(anchored);
    Vector2 shift = BoundsCorrection(), scale = ParentScale(c);
    Rect vr = RectGeometry::ScreenRect(v);
    if (shift.x != 0) anchored.x += (shift.x - RubberBand(shift.x, vr.width)) / scale.x;
    if (shift.y != 0) anchored.y += (shift.y - RubberBand(shift.y, vr.height)) / scale.y;
    return anchored;
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content()) return;
    dragging_ = true;
    // Grabbing the content stops any glide or spring still running.
    velocity_ = {};
    pointerStart_ = e.position;
    contentStart_ = content()->anchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !isActiveAndEnabled() || !content()) return;
    RectTransform* c = content();
    Vector2 scale = ParentScale(c);
    // The distance is taken from the start of the drag, not the last event, so the elastic
    // resistance applies once to the whole pull and does not build up on a position already
    // stretched.
    Vector2 d = e.position - pointerStart_;
    Vector2 pos = contentStart_;
    if (horizontal_) pos.x += d.x / scale.x;
    if (vertical_) pos.y += d.y / scale.y;
    if (movementType_ == MovementType::Elastic) pos = Stretched(pos);
    c->set_anchoredPosition(pos);
    if (movementType_ == MovementType::Clamped) Clamp();
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    // The speed is kept, so the late update can carry on with it.
    dragging_ = false;
}

// Settings are copied directly and the two rectangles through the map. The drag state, speed and
// listeners are not copied.
void ScrollRect::CopyFrom(const Component& original, const CopyMap& map) {
    Behaviour::CopyFrom(original, map);
    CopyMembers(*this, original, &ScrollRect::horizontal_, &ScrollRect::vertical_, &ScrollRect::movementType_,
                &ScrollRect::scrollSensitivity_, &ScrollRect::elasticity_, &ScrollRect::inertia_,
                &ScrollRect::decelerationRate_);
    CopyMapped(*this, original, map, &ScrollRect::content_, &ScrollRect::viewport_);
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content() || dragging_) return;
    Vector2 d = e.scrollDelta;
    // A positive wheel step has to lower the content to reveal what lies above it.
    d.y = -d.y;
    // A view with one axis takes the other wheel direction when it is the stronger: (3, 1) in a
    // vertical view scrolls by 3.
    if (vertical_ && !horizontal_ && std::abs(d.x) > std::abs(d.y)) d.y = d.x;
    if (horizontal_ && !vertical_ && std::abs(d.y) > std::abs(d.x)) d.x = d.y;
    RectTransform* c = content();
    Vector2 pos = c->anchoredPosition();
    if (horizontal_) pos.x += d.x * scrollSensitivity_;
    if (vertical_) pos.y += d.y * scrollSensitivity_;
    c->set_anchoredPosition(pos);
    // Elastic views are held at the edge here too, so the wheel never starts a spring.
    Clamp();
    velocity_ = {};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content();
    if (!c) return;
    // The content's size may have come from a layout changed this frame.
    LayoutSystem::Update();
    const float dt = static_cast<float>(Time::unscaledDeltaTime());
    Vector2 pos = c->anchoredPosition();
    if (!dragging_ && dt > 0) {
        const Vector2 shift = BoundsCorrection(), scale = ParentScale(c);
        float* p[2] = {&pos.x, &pos.y};
        float* vel[2] = {&velocity_.x, &velocity_.y};
        const float shiftAlong[2] = {shift.x / scale.x, shift.y / scale.y};
        for (int axis = 0; axis < 2; ++axis) {
            // The axes are handled separately: one can spring back while the other still glides.
            // The spring takes over the speed left by the drag.
            if (movementType_ == MovementType::Elastic && shiftAlong[axis] != 0) {
                float target = *p[axis] + shiftAlong[axis];
                *p[axis] = SmoothDamp(*p[axis], target, *vel[axis], elasticity_, dt);
                if (std::abs(*p[axis] - target) < 0.01f) {
                    *p[axis] = target;
                    *vel[axis] = 0;
                }
            } else if (inertia_) {
                *vel[axis] *= std::pow(decelerationRate_, dt);
                // Raising the rate to the power of dt makes the slowdown independent of frame
                // rate: at 0.135, two half-second steps each keep 0.367, together 0.135. Below one
                // unit per second the glide ends.
                if (std::abs(*vel[axis]) < 1) *vel[axis] = 0;
                *p[axis] += *vel[axis] * dt;
            } else {
                *vel[axis] = 0;
            }
        }
        if (!(pos == c->anchoredPosition())) c->set_anchoredPosition(pos);
        if (movementType_ == MovementType::Clamped) {
            // Comparing the position before and after the clamp tells which axis hit an edge, so
            // the other keeps its speed.
            Vector2 before = c->anchoredPosition();
            Clamp();
            pos = c->anchoredPosition();
            // Stopped by the edge.
            if (pos.x != before.x) velocity_.x = 0;
            if (pos.y != before.y) velocity_.y = 0;
        }
    }
    if (dragging_ && inertia_ && dt > 0 && havePrevious_) {
        Vector2 now = (pos - previousPosition_) * (1 / dt);
        // Blends the newest speed in to smooth out jitter: a frame of 0.02 s counts for a fifth,
        // one of 0.1 s or longer replaces the old speed.
        float k = std::min(1.0f, dt * 10);
        velocity_ = velocity_ + (now - velocity_) * k;
    }
    // Recorded outside drags as well, so the first frame of a drag has a recent position to
    // measure from.
    previousPosition_ = pos;
    havePrevious_ = true;
    Vector2 n = normalizedPosition();
    if (!(n == lastNormalized_)) {
        // The starting value of (-1, -1) marks that nothing has been recorded yet, so the first
        // position is stored without an event.
        bool first = lastNormalized_ == Vector2{-1, -1};
        lastNormalized_ = n;
        if (!first) onValueChanged_.Invoke(n);
    }
}

}  // namespace vanto::ui
