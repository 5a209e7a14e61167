/*
 * Computes UI rectangles from anchors, pivot and sizeDelta_. The corner setters change size and
 * position together, and rect() asks each parent rectangle in turn, ending with the screen size
 * when the parent is not a rectangle.
 */
#include "vanto/core/RectTransform.h"

#include <algorithm>

#include "vanto/core/GameObject.h"
#include "vanto/core/Screen.h"

namespace vanto {

Vector2 RectTransform::offsetMin() const {
    Vector2 ap = anchoredPosition();
    return {ap.x - sizeDelta_.x * pivot_.x, ap.y - sizeDelta_.y * pivot_.y};
}

// The position shifts by the share of the offset above the pivot, which keeps the upper corner
// fixed: with pivot 0.25, an offset of 20 moves it by 15.
void RectTransform::set_offsetMin(Vector2 v) {
    Vector2 offset = v - offsetMin();
    DrawChanges::Set(sizeDelta_, sizeDelta_ - offset);
    Vector2 ap = anchoredPosition();
    set_anchoredPosition({ap.x + offset.x * (1 - pivot_.x), ap.y + offset.y * (1 - pivot_.y)});
}

Vector2 RectTransform::offsetMax() const {
    Vector2 ap = anchoredPosition();
    return {ap.x + sizeDelta_.x * (1 - pivot_.x), ap.y + sizeDelta_.y * (1 - pivot_.y)};
}

// Here the shift is the share below the pivot, 5 for the same numbers, and the lower corner stays.
void RectTransform::set_offsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    DrawChanges::Set(sizeDelta_, sizeDelta_ + offset);
    Vector2 ap = anchoredPosition();
    set_anchoredPosition({ap.x + offset.x * pivot_.x, ap.y + offset.y * pivot_.y});
}

Rect RectTransform::rect() const {
    Vector2 parentSize;
    auto* p = dynamic_cast<const RectTransform*>(parent());
    if (p) {
        Rect pr = p->rect();
        parentSize = {pr.width, pr.height};
    } else {
        parentSize = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    }
    float w = parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
    float h = parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
    return {-pivot_.x * w, -pivot_.y * h, w, h};
}

// Changes one axis only; the result holds until the parent's size or the anchors change.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vector2 parentSize;
    if (auto* p = dynamic_cast<const RectTransform*>(parent())) {
        Rect pr = p->rect();
        parentSize = {pr.width, pr.height};
    } else {
        parentSize = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    }
    if (axis == Axis::Horizontal)
        DrawChanges::Set(sizeDelta_.x, size - parentSize.x * (anchorMax_.x - anchorMin_.x));
    else
        DrawChanges::Set(sizeDelta_.y, size - parentSize.y * (anchorMax_.y - anchorMin_.y));
}

}  // namespace vanto
