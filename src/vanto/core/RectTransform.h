#pragma once
#include "vanto/core/Math.h"
#include "vanto/core/Transform.h"

namespace vanto {

// A transform with a rectangle relative to its parent's rectangle (UI layout).
class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    bool isRect() const override { return true; }
    Vector2 anchorMin() const { return anchorMin_; }
    void set_anchorMin(Vector2 v) { DrawChanges::Set(anchorMin_, v); }
    Vector2 anchorMax() const { return anchorMax_; }
    void set_anchorMax(Vector2 v) { DrawChanges::Set(anchorMax_, v); }
    Vector2 pivot() const { return pivot_; }
    void set_pivot(Vector2 v) { DrawChanges::Set(pivot_, v); }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void set_sizeDelta(Vector2 v) { DrawChanges::Set(sizeDelta_, v); }
    Vector2 anchoredPosition() const { return {localPosition().x, localPosition().y}; }
    void set_anchoredPosition(Vector2 v) { set_localPosition({v.x, v.y, localPosition().z}); }
    Vector2 offsetMin() const;
    void set_offsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void set_offsetMax(Vector2 v);
    // The rectangle in local space (pivot at the origin). A root rectangle spans the screen.
    Rect rect() const;
    void SetSizeWithCurrentAnchors(Axis axis, float size);

private:
    friend class GameObject;
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
};

}  // namespace vanto
