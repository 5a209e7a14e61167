#include "vanto/ui/UIModule.h"

#include <string>

#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/core/Log.h"
#include "vanto/ui/Controls.h"
#include "vanto/ui/Graphic.h"
#include "vanto/ui/Mask.h"
#include "vanto/ui/ScrollRect.h"

namespace vanto::ui {

namespace {

template <class E>
E NamedEnum(const TemplateFields& f, std::string_view key, E def, std::initializer_list<const char*> names,
            const TemplateContext& ctx) {
    if (!f.Has(key)) return def;
    std::string s = f.GetString(key);
    int i = 0;
    for (const char* n : names) {
        if (s == n) return E(i);
        ++i;
    }
    Debug::LogWarning("Template " + ctx.templateName + ": unknown " + std::string(key) + " \"" + s + "\"");
    return def;
}

void FillGraphic(Graphic& g, const TemplateFields& f) {
    if (f.Has("color")) g.set_color(f.GetColor("color"));
    if (f.Has("raycastTarget")) g.set_raycastTarget(f.GetBool("raycastTarget", true));
}

RectTransform* FindRect(GameObject& go, const TemplateFields& f, std::string_view key,
                        const TemplateContext& ctx) {
    std::string path = f.GetString(key);
    if (path.empty()) return nullptr;
    Transform* t = go.transform()->Find(path);
    auto* rt = t && t->isRect() ? static_cast<RectTransform*>(t) : nullptr;
    if (!rt)
        Debug::LogWarning("Template " + ctx.templateName + ": " + std::string(key) + " \"" + path +
                          "\" not found below " + go.name());
    return rt;
}

}  // namespace

void RegisterUIComponents() {
    ComponentRegistry::Register("Canvas",
                                [](GameObject& go, const TemplateFields& f, const TemplateContext&) {
                                    auto* c = go.AddComponent<Canvas>();
                                    if (f.Has("scaleFactor"))
                                        c->set_scaleFactor(f.GetFloat("scaleFactor", 1));
                                    if (f.Has("renderMode"))
                                        c->set_renderMode(RenderMode(f.GetInt("renderMode")));
                                    if (f.Has("sortingOrder")) c->set_sortingOrder(f.GetInt("sortingOrder"));
                                });
    ComponentRegistry::Register("Text", [](GameObject& go, const TemplateFields& f,
                                           const TemplateContext& ctx) {
        auto* t = go.AddComponent<Text>();
        FillGraphic(*t, f);
        if (f.Has("text")) t->set_text(f.GetString("text"));
        if (f.Has("fontSize")) t->set_fontSize(f.GetInt("fontSize", 14));
        if (f.Has("richText")) t->set_supportRichText(f.GetBool("richText", true));
        if (auto ref = f.GetReference("font")) {
            // A font the resolver cannot give is reported by name when the text is laid out.
            auto font = ctx.resolve ? std::dynamic_pointer_cast<Font>(ctx.resolve(*ref, AssetType::Font)) : nullptr;
            if (font)
                t->set_fontAsset(std::move(font));
            else
                t->set_font(*ref);
        } else if (f.Has("font")) {
            t->set_font(f.GetString("font"));
        }
        if (f.Has("fontStyle"))
            t->set_fontStyle(NamedEnum(f, "fontStyle", FontStyle::Normal, {"Normal", "Bold", "Italic", "BoldAndItalic"}, ctx));
        if (f.Has("lineSpacing")) t->set_lineSpacing(f.GetFloat("lineSpacing", 1));
        t->set_alignment(NamedEnum(f, "alignment", TextAnchor::UpperLeft,
                                   {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                    "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"},
                                   ctx));
    });
    ComponentRegistry::Register("Image", [](GameObject& go, const TemplateFields& f,
                                            const TemplateContext& ctx) {
        auto* img = go.AddComponent<Image>();
        FillGraphic(*img, f);
        if (f.Has("sprite")) img->set_sprite(ctx.ResolveSprite(f, "sprite"));
        img->set_type(
            NamedEnum(f, "imageType", Image::Type::Simple, {"Simple", "Sliced", "Tiled", "Filled"}, ctx));
        img->set_fillMethod(NamedEnum(f, "fillMethod", Image::FillMethod::Radial360,
                                      {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"}, ctx));
        if (f.Has("fillAmount")) img->set_fillAmount(f.GetFloat("fillAmount", 1));
        if (f.Has("fillOrigin")) img->set_fillOrigin(f.GetInt("fillOrigin"));
        if (f.Has("preserveAspect")) img->set_preserveAspect(f.GetBool("preserveAspect"));
        if (f.Has("fillClockwise")) img->set_fillClockwise(f.GetBool("fillClockwise", true));
        if (f.Has("fillCenter")) img->set_fillCenter(f.GetBool("fillCenter", true));
    });
    ComponentRegistry::Register("Button",
                                [](GameObject& go, const TemplateFields& f, const TemplateContext&) {
                                    auto* b = go.AddComponent<Button>();
                                    if (f.Has("interactable"))
                                        b->set_interactable(f.GetBool("interactable", true));
                                });
    ComponentRegistry::Register(
        "Slider", [](GameObject& go, const TemplateFields& f, const TemplateContext& ctx) {
            auto* s = go.AddComponent<Slider>();
            if (f.Has("interactable")) s->set_interactable(f.GetBool("interactable", true));
            s->set_direction(NamedEnum(f, "direction", Slider::Direction::LeftToRight,
                                       {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"}, ctx));
            // Range first, so the value is clamped against the template's range.
            if (f.Has("minValue")) s->set_minValue(f.GetFloat("minValue"));
            if (f.Has("maxValue")) s->set_maxValue(f.GetFloat("maxValue", 1));
            if (f.Has("wholeNumbers")) s->set_wholeNumbers(f.GetBool("wholeNumbers"));
            if (f.Has("fillRect")) s->set_fillRect(FindRect(go, f, "fillRect", ctx));
            if (f.Has("handleRect")) s->set_handleRect(FindRect(go, f, "handleRect", ctx));
            s->SetValueWithoutNotify(f.GetFloat("value", s->value()));
        });
    ComponentRegistry::Register("Mask", [](GameObject& go, const TemplateFields& f, const TemplateContext&) {
        auto* m = go.AddComponent<Mask>();
        if (f.Has("showMaskGraphic")) m->set_showMaskGraphic(f.GetBool("showMaskGraphic", true));
    });
    ComponentRegistry::Register(
        "ScrollRect", [](GameObject& go, const TemplateFields& f, const TemplateContext& ctx) {
            auto* s = go.AddComponent<ScrollRect>();
            if (f.Has("content")) s->set_content(FindRect(go, f, "content", ctx));
            if (f.Has("viewport")) s->set_viewport(FindRect(go, f, "viewport", ctx));
            if (f.Has("horizontal")) s->set_horizontal(f.GetBool("horizontal", true));
            if (f.Has("vertical")) s->set_vertical(f.GetBool("vertical", true));
            s->set_movementType(NamedEnum(f, "movementType", ScrollRect::MovementType::Elastic,
                                          {"Unrestricted", "Elastic", "Clamped"}, ctx));
        });
}

}  // namespace vanto::ui
