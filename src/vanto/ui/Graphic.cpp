#include "vanto/ui/Graphic.h"

#include <algorithm>

namespace vanto::ui {

RectTransform* Graphic::rectTransform() const {
    return gameObject() ? gameObject()->rectTransform() : nullptr;
}

Canvas* Graphic::canvas() const {
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) return c;
    return nullptr;
}

bool ParseTextAnchor(const std::string& name, TextAnchor& out) {
    static const char* names[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                  "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
    for (int i = 0; i < 9; ++i) {
        if (name == names[i]) {
            out = TextAnchor(i);
            return true;
        }
    }
    return false;
}

void Image::set_fillAmount(float f) {
    fillAmount_ = std::clamp(f, 0.0f, 1.0f);
    SetVerticesDirty();
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!sprite_ || !rt) return;
    Rect r = sprite_->rect();
    rt->set_sizeDelta({r.width, r.height});
}

void Canvas::CopyFrom(const Component& original, const CopyMap& map) {
    Behaviour::CopyFrom(original, map);
    const auto& o = static_cast<const Canvas&>(original);
    scaleFactor_ = o.scaleFactor_;
    renderMode_ = o.renderMode_;
    sortingOrder_ = o.sortingOrder_;
}

void Graphic::CopyFrom(const Component& original, const CopyMap& map) {
    Behaviour::CopyFrom(original, map);
    const auto& o = static_cast<const Graphic&>(original);
    color_ = o.color_;
    raycastTarget_ = o.raycastTarget_;
    SetAllDirty();
}

void Text::CopyFrom(const Component& original, const CopyMap& map) {
    Graphic::CopyFrom(original, map);
    const auto& o = static_cast<const Text&>(original);
    text_ = o.text_;
    fontSize_ = o.fontSize_;
    alignment_ = o.alignment_;
    richText_ = o.richText_;
    font_ = o.font_;
    fontStyle_ = o.fontStyle_;
    lineSpacing_ = o.lineSpacing_;
}

void Image::CopyFrom(const Component& original, const CopyMap& map) {
    Graphic::CopyFrom(original, map);
    const auto& o = static_cast<const Image&>(original);
    sprite_ = o.sprite_;
    type_ = o.type_;
    fillAmount_ = o.fillAmount_;
    fillMethod_ = o.fillMethod_;
    fillOrigin_ = o.fillOrigin_;
    fillClockwise_ = o.fillClockwise_;
    fillCenter_ = o.fillCenter_;
    preserveAspect_ = o.preserveAspect_;
}

}  // namespace vanto::ui
