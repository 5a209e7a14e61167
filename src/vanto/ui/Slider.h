#pragma once
// A slider, or a progress bar: a value between a minimum and a maximum, shown by a fill rectangle.
#include "vanto/core/Object.h"
#include "vanto/ui/Selectable.h"
#include "vanto/ui/UIEvent.h"

namespace vanto::ui {

class Slider : public Selectable {
  public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    float value() const { return value_; }
    // Clamped to [min, max] (rounded when wholeNumbers); a change runs onValueChanged and moves the fill.
    void set_value(float v);
    void SetValueWithoutNotify(float v);
    float minValue() const { return min_; }
    void set_minValue(float v);
    float maxValue() const { return max_; }
    void set_maxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void set_wholeNumbers(bool w);
    // 0..1 between min and max (0 when min equals max).
    float normalizedValue() const;
    void set_normalizedValue(float v);
    Direction direction() const { return direction_; }
    void set_direction(Direction d);

    // The fill rectangle spans the value along the direction: its anchors run from the start to the
    // normalised value.
    RectTransform* fillRect() const { return fillRect_.get(); }
    void set_fillRect(RectTransform* r);
    RectTransform* handleRect() const { return handleRect_.get(); }
    void set_handleRect(RectTransform* r);
    UIEvent<float>& onValueChanged() { return onValueChanged_; }

  protected:
    Component* AddCopyTo(GameObject& g) const override { return g.AddComponent<Slider>(); }
    void CopyFrom(const Component& original, const CopyMap& map) override;

  private:
    void Apply(float v, bool notify);
    float ClampValue(float v) const;
    void UpdateVisuals();

    float value_ = 0;
    float min_ = 0;
    float max_ = 1;
    bool wholeNumbers_ = false;
    Direction direction_ = Direction::LeftToRight;
    Handle<RectTransform> fillRect_;
    Handle<RectTransform> handleRect_;
    UIEvent<float> onValueChanged_;
};

}  // namespace vanto::ui
