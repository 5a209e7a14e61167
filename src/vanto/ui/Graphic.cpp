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
    CopyMembers(*this, original, &Canvas::scaleFactor_, &Canvas::renderMode_, &Canvas::sortingOrder_);
}

void Graphic::CopyFrom(const Component& original, const CopyMap& map) {
    Behaviour::CopyFrom(original, map);
    CopyMembers(*this, original, &Graphic::color_, &Graphic::raycastTarget_);
    SetAllDirty();
}

void Text::CopyFrom(const Component& original, const CopyMap& map) {
    Graphic::CopyFrom(original, map);
    CopyMembers(*this, original, &Text::text_, &Text::fontSize_, &Text::alignment_, &Text::richText_,
                &Text::font_, &Text::fontAsset_, &Text::fontStyle_, &Text::lineSpacing_);
}

void Image::CopyFrom(const Component& original, const CopyMap& map) {
    Graphic::CopyFrom(original, map);
    CopyMembers(*this, original, &Image::sprite_, &Image::type_, &Image::fillAmount_, &Image::fillMethod_,
                &Image::fillOrigin_, &Image::fillClockwise_, &Image::fillCenter_, &Image::preserveAspect_);
}

}  // namespace vanto::ui
