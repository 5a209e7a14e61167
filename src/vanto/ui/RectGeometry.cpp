/*
 * Maps between rectangles and screen pixels. WorldPosition finds a pivot by walking up the
 * parents; ScreenRect and ScreenToLocalPoint build on it with the accumulated scale, and
 * ContainsScreenPoint tests against ScreenRect.
 */
#include "vanto/ui/RectGeometry.h"

namespace vanto::ui {

Vector3 RectGeometry::WorldPosition(const Transform* t) {
    if (!t) return {};
    const Transform* parent = t->parent();
    if (!parent) return t->localPosition();
    // Recursion ends at the root, so the parent's pivot is known before the child's offset is
    // scaled and added.
    Vector3 pp = WorldPosition(parent);
    Vector3 ps = parent->lossyScale();
    Vector3 local = t->localPosition();
    auto* rt = dynamic_cast<const RectTransform*>(t);
    auto* prt = dynamic_cast<const RectTransform*>(parent);
    if (rt && prt) {
        // For a parent with x -50 and width 100, anchors at 1 add 50, while anchors 0 to 1 with
        // pivot 0.5 add 0.
        Rect pr = prt->rect();
        Vector2 amin = rt->anchorMin(), amax = rt->anchorMax(), pivot = rt->pivot();
        // Offset of the anchors' reference point from the parent's pivot; zero for centred anchors
        // in a centred parent.
        local.x += pr.x + pr.width * (amin.x + (amax.x - amin.x) * pivot.x);
        local.y += pr.y + pr.height * (amin.y + (amax.y - amin.y) * pivot.y);
    }
    return {pp.x + local.x * ps.x, pp.y + local.y * ps.y, pp.z + local.z * ps.z};
}

Rect RectGeometry::ScreenRect(const RectTransform* rect) {
    if (!rect) return {};
    Rect r = rect->rect();
    Vector3 p = WorldPosition(rect);
    Vector3 s = rect->lossyScale();
    Rect out{p.x + r.x * s.x, p.y + r.y * s.y, r.width * s.x, r.height * s.y};
    // A negative scale flips the rectangle; x 100 with width -40 becomes x 60 with width 40,
    // keeping minimum below maximum.
    if (out.width < 0) {
        out.x += out.width;
        out.width = -out.width;
    }
    if (out.height < 0) {
        out.y += out.height;
        out.height = -out.height;
    }
    return out;
}

bool RectGeometry::ScreenToLocalPoint(const RectTransform* rect, Vector2 screenPoint,
                                      const void*, Vector2& localPoint) {
    if (!rect) return false;
    Vector3 p = WorldPosition(rect);
    Vector3 s = rect->lossyScale();
    // Checked before the divisions below; localPoint is left untouched on failure.
    if (s.x == 0 || s.y == 0) return false;
    localPoint = {(screenPoint.x - p.x) / s.x, (screenPoint.y - p.y) / s.y};
    return true;
}

// Points on any edge count as inside.
bool RectGeometry::ContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint) {
    Rect r = ScreenRect(rect);
    return screenPoint.x >= r.xMin() && screenPoint.x <= r.xMax() && screenPoint.y >= r.yMin() &&
           screenPoint.y <= r.yMax();
}

}  // namespace vanto::ui
