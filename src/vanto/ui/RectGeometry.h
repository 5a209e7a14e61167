#pragma once
#include "vanto/core/Math.h"
#include "vanto/core/Object.h"

namespace vanto::ui {

// Screen and rectangle coordinates for overlay canvases (world units are screen pixels).
class RectGeometry {
  public:
    // The point in the rectangle's local space (pivot at the origin); false when the rectangle has a
    // zero scale.
    static bool ScreenToLocalPoint(const RectTransform* rect, Vector2 screenPoint,
                                   const void* camera, Vector2& localPoint);
    static bool ContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint);
    // The rectangle in screen pixels.
    static Rect ScreenRect(const RectTransform* rect);
    // Where the transform's pivot lies in world space, placing each rectangle by its anchors within
    // its parent's rectangle (anchored position relative to the anchors' reference point). Plain
    // transforms and roots are placed by their local position.
    static Vector3 WorldPosition(const Transform* t);
};

}  // namespace vanto::ui
