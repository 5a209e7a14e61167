/*
 * Keeps a value within a range and shows it through the anchors of a fill and a handle. Changes to
 * the value, the range or the rounding go through Apply, which limits, stores, redraws and then
 * notifies. Direction and rectangle changes only redraw, and copying raises no event.
 */
#include "vanto/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace vanto::ui {

float Slider::ClampValue(float v) const {
    // std::clamp needs its bounds in order, so a range running from 10 down to 0 is sorted first.
    v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    if (wholeNumbers_) v = std::round(v);
    return v;
}

void Slider::Apply(float v, bool notify) {
    float next = ClampValue(v);
    bool changed = next != value_;
    value_ = next;
    // Redrawn even when the value is unchanged, because a new range alone moves its fraction.
    UpdateVisuals();
    if (changed && notify) onValueChanged_.Invoke(value_);
}

void Slider::set_value(float v) {
    Apply(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Apply(v, false);
}

void Slider::set_minValue(float v) {
    min_ = v;
    // Raising the minimum from 0 to 3 with the value at 1 moves the value to 3 and notifies.
    Apply(value_, true);
}

void Slider::set_maxValue(float v) {
    max_ = v;
    Apply(value_, true);
}

void Slider::set_wholeNumbers(bool w) {
    wholeNumbers_ = w;
    Apply(value_, true);
}

float Slider::normalizedValue() const {
    if (min_ == max_) return 0;
    // Works for a descending range too: 7.5 between 10 and 0 is -2.5 / -10 = 0.25.
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::set_normalizedValue(float v) {
    set_value(min_ + (max_ - min_) * std::clamp(v, 0.0f, 1.0f));
}

void Slider::set_direction(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

void Slider::CopyFrom(const Component& original, const CopyMap& map) {
    Selectable::CopyFrom(original, map);
    CopyMembers(*this, original, &Slider::min_, &Slider::max_, &Slider::wholeNumbers_, &Slider::direction_,
                &Slider::value_);
    CopyMapped(*this, original, map, &Slider::fillRect_, &Slider::handleRect_);
    UpdateVisuals();
}

void Slider::set_fillRect(RectTransform* r) {
    fillRect_ = Handle<RectTransform>(r);
    UpdateVisuals();
}

void Slider::set_handleRect(RectTransform* r) {
    handleRect_ = Handle<RectTransform>(r);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool vertical = direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
    bool reversed = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    int axis = vertical ? 1 : 0;
    // Replaces only the coordinate along the slider, leaving the anchors across it as they were
    // laid out.
    auto set = [axis](Vector2 v, float value) {
        if (axis == 0)
            v.x = value;
        else
            v.y = value;
        return v;
    };
    if (RectTransform* fill = fillRect_.get()) {
        Vector2 amin = fill->anchorMin(), amax = fill->anchorMax();
        // At 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed.
        if (reversed) {
            amin = set(amin, 1 - n);
            amax = set(amax, 1);
        } else {
            amin = set(amin, 0);
            amax = set(amax, n);
        }
        fill->set_anchorMin(amin);
        fill->set_anchorMax(amax);
    }
    if (RectTransform* handle = handleRect_.get()) {
        float at = reversed ? 1 - n : n;
        // Both anchors meet at one point, so the handle moves along the axis without stretching.
        handle->set_anchorMin(set(handle->anchorMin(), at));
        handle->set_anchorMax(set(handle->anchorMax(), at));
    }
}

}  // namespace vanto::ui
