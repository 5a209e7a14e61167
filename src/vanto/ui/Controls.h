#pragma once
// Interactive UI controls: buttons and sliders (progress bars).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "vanto/core/Object.h"
#include "vanto/ui/EventSystem.h"

namespace vanto::ui {

class Graphic;

// Listeners in the order they were added. Invoking runs a snapshot of the list, so a listener may add
// or remove listeners (even all of them) while it runs; removed ones that have not run yet do not run.
template <class... Args>
class UIEvent {
  public:
    using Listener = std::function<void(Args...)>;
    // Returns an id for RemoveListener.
    int AddListener(Listener fn) {
        int id = nextId_++;
        listeners_.push_back({id, std::make_shared<Listener>(std::move(fn))});
        return id;
    }
    bool RemoveListener(int id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            if (it->id == id) {
                listeners_.erase(it);
                return true;
            }
        }
        return false;
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    void Invoke(Args... args) {
        auto snapshot = listeners_;
        for (auto& entry : snapshot) {
            if (!Contains(entry.id)) continue;
            (*entry.fn)(args...);
        }
    }

  private:
    struct Entry {
        int id;
        std::shared_ptr<Listener> fn;
    };
    bool Contains(int id) const {
        for (auto& e : listeners_)
            if (e.id == id) return true;
        return false;
    }
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

class Selectable : public Behaviour {
  public:
    bool interactable() const { return interactable_; }
    void set_interactable(bool i) { interactable_ = i; }
    // Interactable, enabled and in an active hierarchy.
    bool IsInteractable() const;

  protected:
    void CopyFrom(const Component& original, const CopyMap& map) override;

  private:
    bool interactable_ = true;
};

class Button : public Selectable, public IPointerClickHandler {
  public:
    UIEvent<>& onClick() { return onClick_; }
    // A press: runs the click listeners when the button is interactable; false when it was not.
    bool Click();
    // A pointer click from the event system.
    void OnPointerClick(PointerEventData&) override { Click(); }

  protected:
    Component* AddCopyTo(GameObject& g) const override { return g.AddComponent<Button>(); }

  private:
    UIEvent<> onClick_;
};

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
