#pragma once
// A scroll view: its content moves inside the viewport when dragged, along the enabled axes. Positions
// are normalised: 0 shows the content's left (bottom) edge, 1 its right (top) edge.
//
// Clamped keeps the content within its bounds at all times. Elastic lets a drag pull it past them with
// growing resistance and springs it back (in about `elasticity` seconds) once released. With inertia
// the content goes on moving after a drag at the speed it was let go with, slowing by the deceleration
// rate (the part of the speed left after one second). A content put out of bounds by a script (a
// position past the end) is brought back in the late update: at once when Clamped, sprung back when
// Elastic.
#include "vanto/core/Object.h"
#include "vanto/ui/Controls.h"
#include "vanto/ui/EventSystem.h"

namespace vanto::ui {

class ScrollRect : public Behaviour,
                   public RequiresRectTransform,
                   public IDragPressHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    RectTransform* content() const { return content_.get(); }
    void set_content(RectTransform* c) { content_ = Handle<RectTransform>(c); }
    // The viewport, or this object's own rectangle when none is set.
    RectTransform* viewport() const;
    void set_viewport(RectTransform* v) { viewport_ = Handle<RectTransform>(v); }
    bool horizontal() const { return horizontal_; }
    void set_horizontal(bool h) { horizontal_ = h; }
    bool vertical() const { return vertical_; }
    void set_vertical(bool v) { vertical_ = v; }
    MovementType movementType() const { return movementType_; }
    void set_movementType(MovementType m) { movementType_ = m; }
    float elasticity() const { return elasticity_; }
    void set_elasticity(float s) { elasticity_ = s < 0 ? 0 : s; }
    bool inertia() const { return inertia_; }
    void set_inertia(bool i) { inertia_ = i; }
    float decelerationRate() const { return decelerationRate_; }
    void set_decelerationRate(float r) { decelerationRate_ = r < 0 ? 0 : r > 1 ? 1 : r; }
    // Content units per second along each axis (the inertia's speed, or the spring's).
    Vector2 velocity() const { return velocity_; }
    void set_velocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }

    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void set_normalizedPosition(Vector2 v) {
        set_horizontalNormalizedPosition(v.x);
        set_verticalNormalizedPosition(v.y);
    }
    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    void set_horizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    void set_verticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
    bool dragging() const { return dragging_; }
    // Content units moved per wheel step.
    float scrollSensitivity() const { return scrollSensitivity_; }
    void set_scrollSensitivity(float s) { scrollSensitivity_ = s; }

    // Raised in the late update of a frame in which the normalised position changed.
    UIEvent<Vector2>& onValueChanged() { return onValueChanged_; }

    void OnDragPress(PointerEventData& e) override {}
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    // The wheel: turning it away from the user shows what lies above (or to the left); a vertical-only
    // view also takes a sideways wheel.
    void OnScroll(PointerEventData& e) override;

  protected:
    void LateUpdate() override;
    Component* AddCopyTo(GameObject& g) const override { return g.AddComponent<ScrollRect>(); }
    void CopyFrom(const Component& original, const CopyMap& map) override;

  private:
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(float v, int axis);
    void Clamp();
    // The move (in screen units) that would bring the content back within its bounds on each axis.
    Vector2 BoundsCorrection() const;
    // A drag's position with the elastic pull past the bounds.
    Vector2 Stretched(Vector2 anchored);

    Handle<RectTransform> content_;
    Handle<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    MovementType movementType_ = MovementType::Elastic;
    bool dragging_ = false;
    float scrollSensitivity_ = 40;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    Vector2 velocity_;
    Vector2 previousPosition_;
    bool havePrevious_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 lastNormalized_{-1, -1};
    UIEvent<Vector2> onValueChanged_;
};

}  // namespace vanto::ui
