/*
 * Builds UI components from template data. RegisterUIComponents ties type names to factory
 * functions, and a factory adds its component to the object and copies in the fields the template
 * has, so most missing fields leave the component's own default alone. Named choices are
 * different: they go through NamedEnum, and many are set even when absent, to the default given
 * here. References to other objects are paths looked up below the object; InputField postpones
 * that through the context, while Slider and ScrollRect look them up at once.
 */
#include "vanto/ui/UIModule.h"

#include <string>
#include <utility>

#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/core/Log.h"
#include "vanto/ui/Button.h"
#include "vanto/ui/Canvas.h"
#include "vanto/ui/GridLayout.h"
#include "vanto/ui/GroupFade.h"
#include "vanto/ui/HorizontalLayout.h"
#include "vanto/ui/Image.h"
#include "vanto/ui/InputField.h"
#include "vanto/ui/LayoutSize.h"
#include "vanto/ui/Mask.h"
#include "vanto/ui/ScrollRect.h"
#include "vanto/ui/SizeFitter.h"
#include "vanto/ui/Slider.h"
#include "vanto/ui/Text.h"
#include "vanto/ui/VerticalLayout.h"

namespace vanto::ui {

namespace {

// The position in the list becomes the enum value, so the names must follow the enum's numbering
// from 0 without gaps: "Filled" as an imageType is 3. A missing key gives the default silently; an
// unknown name, including one in other case, gives it with a warning.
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

// Shared by Text and Image; absent fields are not written, so the graphic keeps its own values.
void FillGraphic(Graphic& g, const TemplateFields& f) {
    if (f.Has("color")) g.set_color(f.GetColor("color"));
    if (f.Has("raycastTarget")) g.set_raycastTarget(f.GetBool("raycastTarget", true));
}

// Returns null with a warning when the path is empty, leads nowhere or ends at an object without a
// Text. The path is relative to the given object.
Text* FindText(GameObject& go, const TemplateFields& f, std::string_view key, const TemplateContext& ctx) {
    const std::string path = f.GetString(key);
    Transform* t = path.empty() ? nullptr : go.transform()->Find(path);
    Text* text = t ? t->gameObject()->GetComponent<Text>() : nullptr;
    if (!text)
        Debug::LogWarning("Template " + ctx.templateName + ": " + std::string(key) + " \"" + path +
                          "\" is no Text below " + go.name());
    return text;
}

// Unlike FindText, an empty path returns null without a warning, so a template can leave a
// rectangle unset on purpose.
RectTransform* FindRect(GameObject& go, const TemplateFields& f, std::string_view key,
                        const TemplateContext& ctx) {
    std::string path = f.GetString(key);
    if (path.empty()) return nullptr;
    Transform* t = go.transform()->Find(path);
    // The isRect test is what makes the static cast valid; a plain transform is reported like a
    // missing one.
    auto* rt = t && t->isRect() ? static_cast<RectTransform*>(t) : nullptr;
    if (!rt)
        Debug::LogWarning("Template " + ctx.templateName + ": " + std::string(key) + " \"" + path +
                          "\" not found below " + go.name());
    return rt;
}

// Serves both Text and the layout groups. The names are in TextAnchor order, so "MiddleCenter"
// gives 4, and a template without the field gets UpperLeft.
TextAnchor AlignmentField(const TemplateFields& f, const TemplateContext& ctx) {
    return NamedEnum(f, "alignment", TextAnchor::UpperLeft,
                     {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                      "LowerLeft", "LowerCenter", "LowerRight"},
                     ctx);
}

void AddCanvas(GameObject& go, const TemplateFields& f, const TemplateContext&) {
    auto* c = go.AddComponent<Canvas>();
    if (f.Has("scaleFactor")) c->set_scaleFactor(f.GetFloat("scaleFactor", 1));
    // The mode is read as a number here, unlike the choices that are given by name.
    if (f.Has("renderMode")) c->set_renderMode(RenderMode(f.GetInt("renderMode")));
    if (f.Has("sortingOrder")) c->set_sortingOrder(f.GetInt("sortingOrder"));
}

void AddText(GameObject& go, const TemplateFields& f, const TemplateContext& ctx) {
    auto* t = go.AddComponent<Text>();
    FillGraphic(*t, f);
    if (f.Has("text")) t->set_text(f.GetString("text"));
    if (f.Has("fontSize")) t->set_fontSize(f.GetInt("fontSize", 14));
    if (f.Has("richText")) t->set_supportRichText(f.GetBool("richText", true));
    // A font can arrive as a reference or as a plain string. A reference is first resolved to a
    // loaded Font; if there is no resolver, or its result is not a Font, the path itself goes to
    // set_font, which takes package paths as well as file paths.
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
    // Set even when the template has no alignment, which then becomes UpperLeft.
    t->set_alignment(AlignmentField(f, ctx));
}

void AddImage(GameObject& go, const TemplateFields& f, const TemplateContext& ctx) {
    auto* img = go.AddComponent<Image>();
    FillGraphic(*img, f);
    if (f.Has("sprite")) img->set_sprite(ctx.ResolveSprite(f, "sprite"));
    // Type and fill method are written in any case: without the fields an image is Simple with a
    // Radial360 method, whatever Image itself starts with.
    img->set_type(NamedEnum(f, "imageType", Image::Type::Simple, {"Simple", "Sliced", "Tiled", "Filled"}, ctx));
    img->set_fillMethod(NamedEnum(f, "fillMethod", Image::FillMethod::Radial360,
                                  {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"}, ctx));
    if (f.Has("fillAmount")) img->set_fillAmount(f.GetFloat("fillAmount", 1));
    if (f.Has("fillOrigin")) img->set_fillOrigin(f.GetInt("fillOrigin"));
    if (f.Has("preserveAspect")) img->set_preserveAspect(f.GetBool("preserveAspect"));
    if (f.Has("fillClockwise")) img->set_fillClockwise(f.GetBool("fillClockwise", true));
    if (f.Has("fillCenter")) img->set_fillCenter(f.GetBool("fillCenter", true));
}

void AddButton(GameObject& go, const TemplateFields& f, const TemplateContext&) {
    auto* b = go.AddComponent<Button>();
    if (f.Has("interactable")) b->set_interactable(f.GetBool("interactable", true));
}

void AddSlider(GameObject& go, const TemplateFields& f, const TemplateContext& ctx) {
    auto* s = go.AddComponent<Slider>();
    if (f.Has("interactable")) s->set_interactable(f.GetBool("interactable", true));
    s->set_direction(NamedEnum(f, "direction", Slider::Direction::LeftToRight,
                               {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"}, ctx));
    // Range first, so the value is clamped against the template's range.
    if (f.Has("minValue")) s->set_minValue(f.GetFloat("minValue"));
    if (f.Has("maxValue")) s->set_maxValue(f.GetFloat("maxValue", 1));
    if (f.Has("wholeNumbers")) s->set_wholeNumbers(f.GetBool("wholeNumbers"));
    // The paths are resolved immediately, so the child rectangles must already exist when this
    // factory runs; otherwise FindRect warns and null is set.
    if (f.Has("fillRect")) s->set_fillRect(FindRect(go, f, "fillRect", ctx));
    if (f.Has("handleRect")) s->set_handleRect(FindRect(go, f, "handleRect", ctx));
    // Runs without a "value" field too, putting the current value back so that it meets the new
    // range. Listeners are not told, as loading a template is not a user's change.
    s->SetValueWithoutNotify(f.GetFloat("value", s->value()));
}

// Simple fields are set at once, but the linked texts wait for the AfterAll callback, because
// FindText needs Text components that may not have been added yet.
void AddInputField(GameObject& go, const TemplateFields& f, const TemplateContext& ctx) {
    auto* field = go.AddComponent<InputField>();
    if (f.Has("interactable")) field->set_interactable(f.GetBool("interactable", true));
    if (f.Has("characterLimit")) field->set_characterLimit(f.GetInt("characterLimit"));
    // The label shows the text, so it is linked before the text is set.
    ctx.AfterAll([field = Handle<InputField>(field), &go, f, ctx] {
        // The callback holds its own copies of the fields and the context, but only a reference to
        // the object. The handle is therefore tested first, so nothing is touched once the field
        // is gone.
        if (!field) return;
        if (f.Has("textComponent")) field->set_textComponent(FindText(go, f, "textComponent", ctx));
        if (f.Has("placeholder")) field->set_placeholder(FindText(go, f, "placeholder", ctx));
        if (f.Has("text")) field->SetTextWithoutNotify(f.GetString("text"));
    });
}

void AddMask(GameObject& go, const TemplateFields& f, const TemplateContext&) {
    auto* m = go.AddComponent<Mask>();
    if (f.Has("showMaskGraphic")) m->set_showMaskGraphic(f.GetBool("showMaskGraphic", true));
}

void AddScrollRect(GameObject& go, const TemplateFields& f, const TemplateContext& ctx) {
    auto* s = go.AddComponent<ScrollRect>();
    if (f.Has("content")) s->set_content(FindRect(go, f, "content", ctx));
    if (f.Has("viewport")) s->set_viewport(FindRect(go, f, "viewport", ctx));
    if (f.Has("horizontal")) s->set_horizontal(f.GetBool("horizontal", true));
    if (f.Has("vertical")) s->set_vertical(f.GetBool("vertical", true));
    // Falls back to Elastic when the field is absent or unknown, while the scroll settings around
    // it are written only if present.
    s->set_movementType(NamedEnum(f, "movementType", ScrollRect::MovementType::Elastic,
                                  {"Unrestricted", "Elastic", "Clamped"}, ctx));
    if (f.Has("elasticity")) s->set_elasticity(f.GetFloat("elasticity", 0.1f));
    if (f.Has("inertia")) s->set_inertia(f.GetBool("inertia", true));
    if (f.Has("decelerationRate")) s->set_decelerationRate(f.GetFloat("decelerationRate", 0.135f));
}

void AddGroupFade(GameObject& go, const TemplateFields& f, const TemplateContext&) {
    auto* g = go.AddComponent<GroupFade>();
    if (f.Has("alpha")) g->set_alpha(f.GetFloat("alpha", 1));
    if (f.Has("interactable")) g->set_interactable(f.GetBool("interactable", true));
    if (f.Has("blocksClicks")) g->set_blocksClicks(f.GetBool("blocksClicks", true));
}

void AddLayoutSize(GameObject& go, const TemplateFields& f, const TemplateContext&) {
    auto* l = go.AddComponent<LayoutSize>();
    if (f.Has("minWidth")) l->set_minWidth(f.GetFloat("minWidth", -1));
    if (f.Has("minHeight")) l->set_minHeight(f.GetFloat("minHeight", -1));
    if (f.Has("preferredWidth")) l->set_preferredWidth(f.GetFloat("preferredWidth", -1));
    if (f.Has("preferredHeight")) l->set_preferredHeight(f.GetFloat("preferredHeight", -1));
    if (f.Has("flexibleWidth")) l->set_flexibleWidth(f.GetFloat("flexibleWidth", -1));
    if (f.Has("flexibleHeight")) l->set_flexibleHeight(f.GetFloat("flexibleHeight", -1));
    if (f.Has("excluded")) l->set_excluded(f.GetBool("excluded"));
}

// Common to the stack and grid layouts. The alignment is written in any case, the padding only
// when given.
void FillLayoutGroup(LayoutGroup& g, const TemplateFields& f, const TemplateContext& ctx) {
    if (f.Has("padding")) {
        Vector4 p = f.GetVector4("padding");  // left, right, top, bottom
        // The conversion drops fractions, so a padding of 4.8 becomes 4.
        g.SetPadding(int(p.x), int(p.y), int(p.z), int(p.w));
    }
    g.set_alignment(AlignmentField(f, ctx));
}

// One factory for both directions: Stack picks the component to add, and the fields are set
// through the StackLayout base, so a type used here must derive from it.
template <class Stack>
void AddStackLayout(GameObject& go, const TemplateFields& f, const TemplateContext& ctx) {
    StackLayout& s = *go.AddComponent<Stack>();
    FillLayoutGroup(s, f, ctx);
    if (f.Has("spacing")) s.set_spacing(f.GetFloat("spacing"));
    if (f.Has("controlChildWidth")) s.set_controlChildWidth(f.GetBool("controlChildWidth", true));
    if (f.Has("controlChildHeight")) s.set_controlChildHeight(f.GetBool("controlChildHeight", true));
    if (f.Has("expandChildWidth")) s.set_expandChildWidth(f.GetBool("expandChildWidth", true));
    if (f.Has("expandChildHeight")) s.set_expandChildHeight(f.GetBool("expandChildHeight", true));
}

void AddGridLayout(GameObject& go, const TemplateFields& f, const TemplateContext& ctx) {
    auto* g = go.AddComponent<GridLayout>();
    FillLayoutGroup(*g, f, ctx);
    if (f.Has("cellSize")) g->set_cellSize(f.GetVector2("cellSize", {100, 100}));
    // The grid reads spacing as a pair, one number per axis, where the stack layouts read the same
    // key as a single number.
    if (f.Has("spacing")) g->set_spacing(f.GetVector2("spacing"));
    // The names stand in the order of GridLayout::Fill; "Rows" is 2. Without the field the grid
    // uses ToWidth.
    g->set_fill(NamedEnum(f, "fill", GridLayout::Fill::ToWidth, {"ToWidth", "Columns", "Rows"}, ctx));
    if (f.Has("count")) g->set_count(f.GetInt("count", 2));
}

void AddSizeFitter(GameObject& go, const TemplateFields& f, const TemplateContext& ctx) {
    auto* s = go.AddComponent<SizeFitter>();
    // The axes are independent, and both are written in any case: a template that names only
    // widthFit leaves the height Off.
    s->set_widthFit(NamedEnum(f, "widthFit", SizeFitter::Fit::Off, {"Off", "Minimum", "Preferred"}, ctx));
    s->set_heightFit(NamedEnum(f, "heightFit", SizeFitter::Fit::Off, {"Off", "Minimum", "Preferred"}, ctx));
}

}  // namespace

// The strings are the type names under which the registry finds the factories, so renaming one
// breaks templates that use it. A new component needs a factory with this signature and a row in
// the table; the stack factory is listed once per concrete layout.
void RegisterUIComponents() {
    static const std::pair<const char*, void (*)(GameObject&, const TemplateFields&, const TemplateContext&)>
        kFactories[] = {
            {"Canvas", AddCanvas},
            {"Text", AddText},
            {"Image", AddImage},
            {"Button", AddButton},
            {"Slider", AddSlider},
            {"InputField", AddInputField},
            {"Mask", AddMask},
            {"ScrollRect", AddScrollRect},
            {"GroupFade", AddGroupFade},
            {"LayoutSize", AddLayoutSize},
            {"VerticalLayout", AddStackLayout<VerticalLayout>},
            {"HorizontalLayout", AddStackLayout<HorizontalLayout>},
            {"GridLayout", AddGridLayout},
            {"SizeFitter", AddSizeFitter},
        };
    for (const auto& [type, add] : kFactories) ComponentRegistry::Register(type, add);
}

}  // namespace vanto::ui
