// Engine types under VantoEngine.
#include "vanto/scriptengine/EngineBindings.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "vanto/assets/Asset.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/assets/Texture.h"
#include "vanto/core/Application.h"
#include "vanto/core/Engine.h"
#include "vanto/core/Log.h"
#include "vanto/prefs/StoredPreferences.h"
#include "vanto/script/Bind.h"
#include "vanto/script/MathBindings.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "vanto/scriptengine/EngineBindingParts.h"
#include "vanto/scriptengine/UIEventProxy.h"
#include "vanto/ui/Controls.h"
#include "vanto/ui/Graphic.h"
#include "vanto/web/WebFetch.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;
using script::TypeRef;

namespace {

// Object.Instantiate: a scene object, a component (the copy's component of the same place comes
// back) or an object template.
Object* InstantiateObject(Object* original, Transform* parent, bool worldPositionStays) {
    if (!original) throw std::invalid_argument("The Object you want to instantiate is null.");
    // A template has no world position of its own: its root's local values are kept either way.
    if (auto* tmpl = dynamic_cast<GameObjectTemplate*>(original)) return tmpl->Instantiate(parent);
    if (auto* go = dynamic_cast<GameObject*>(original)) return GameObject::Instantiate(*go, parent, worldPositionStays);
    if (auto* c = dynamic_cast<Component*>(original)) {
        GameObject* from = c->gameObject();
        if (!from) throw std::invalid_argument("the component is on no scene object");
        GameObject* copy = GameObject::Instantiate(*from, parent, worldPositionStays);
        if (!copy) return nullptr;
        if (c == from->transform()) return copy->transform();
        auto originals = from->components();
        auto copies = copy->components();
        // Same kind, same rank among the components of that kind.
        int rank = 0;
        for (Component* o : originals) {
            if (o == c) break;
            if (typeid(*o) == typeid(*c)) ++rank;
        }
        for (Component* k : copies)
            if (typeid(*k) == typeid(*c) && rank-- == 0) return k;
        return nullptr;  // its kind cannot be copied (logged)
    }
    throw std::invalid_argument(original->name() + " cannot be instantiated");
}

void BindObjects(Registry& reg) {
    reg.Class<Object>("VantoEngine.Object")
        .Property(
            "name", [](Self<Object> o) { return o->name(); },
            [](Self<Object> o, const std::string& n) { o->set_name(n); })
        .Method("GetInstanceID", &Object::GetInstanceID)
        .Method("ToString", &Object::ToString)
        .StaticFunction("Destroy",
                        [](Object* o, std::optional<double> delay) { Object::Destroy(o, delay.value_or(0)); },
                        {"obj", "t"})
        .StaticFunction("DestroyImmediate", [](Object* o) { Object::DestroyImmediate(o); }, {"obj"})
        .StaticFunction("DontDestroyOnLoad",
                        [](Object* o) {
                            if (o) Object::DontDestroyOnLoad(o);
                        },
                        {"target"})
        // A template gives its root scene object; anything else a copy of its own kind.
        .StaticFunction("Instantiate",
                        [](GameObjectTemplate& original, std::optional<Transform*> parent, std::optional<bool> stays) {
                            return static_cast<GameObject*>(
                                InstantiateObject(&original, parent.value_or(nullptr), stays.value_or(false)));
                        },
                        {"original", "parent", "worldPositionStays"})
        .StaticFunction("Instantiate",
                        [](Object* original, std::optional<Transform*> parent, std::optional<bool> stays) {
                            return InstantiateObject(original, parent.value_or(nullptr), stays.value_or(false));
                        },
                        {"original", "parent", "worldPositionStays"})
        .StaticFunction("FindObjectsOfType",
                        [](TypeRef type, std::optional<bool> includeInactive) {
                            return FindObjectsByType(type, includeInactive.value_or(false));
                        },
                        {"type", "includeInactive"})
        .ResultOfTypeArgument("Instantiate", 0)
        .ResultOfTypeArgument("FindObjectsOfType", 0);

    reg.Class<GameObject, Object>("VantoEngine.GameObject")
        .StaticFunction("New",
                        [](std::optional<std::string> name) {
                            return GameObject::Create(name.value_or("New Game Object"));
                        },
                        {"name"})
        // The constructor form with the component types to add (RectTransform makes a UI object).
        .StaticFunction("New",
                        [](std::optional<std::string> name, TypeRef a) {
                            return CreateWithComponents(name.value_or("New Game Object"), {a});
                        },
                        {"name", "component1"})
        .StaticFunction("New",
                        [](std::optional<std::string> name, TypeRef a, TypeRef b) {
                            return CreateWithComponents(name.value_or("New Game Object"), {a, b});
                        },
                        {"name", "component1", "component2"})
        .StaticFunction("New",
                        [](std::optional<std::string> name, TypeRef a, TypeRef b, TypeRef c) {
                            return CreateWithComponents(name.value_or("New Game Object"), {a, b, c});
                        },
                        {"name", "component1", "component2", "component3"})
        .StaticFunction("New",
                        [](std::optional<std::string> name, TypeRef a, TypeRef b, TypeRef c, TypeRef d) {
                            return CreateWithComponents(name.value_or("New Game Object"), {a, b, c, d});
                        },
                        {"name", "component1", "component2", "component3", "component4"})
        .StaticFunction("New",
                        [](std::optional<std::string> name, TypeRef a, TypeRef b, TypeRef c, TypeRef d, TypeRef e) {
                            return CreateWithComponents(name.value_or("New Game Object"), {a, b, c, d, e});
                        },
                        {"name", "component1", "component2", "component3", "component4", "component5"})
        .StaticFunction("Find", [](const std::string& name) { return GameObject::Find(name); }, {"name"})
        .Property("transform", &GameObject::transform)
        .Property("activeSelf", &GameObject::activeSelf)
        .Property("activeInHierarchy", &GameObject::activeInHierarchy)
        .Method("SetActive", &GameObject::SetActive, {"value"})
        .Property("layer", &GameObject::layer, &GameObject::set_layer)
        .Property(
            "tag", [](Self<GameObject> g) { return g->tag(); },
            [](Self<GameObject> g, const std::string& t) { g->set_tag(t); })
        .Method("AddComponent", [](Self<GameObject> g, TypeRef t) { return AddComponentByType(g.p, t); },
                {"componentType"})
        .Method("GetComponent", [](Self<GameObject> g, TypeRef t) { return GetComponentByType(g.p, t); },
                {"type"})
        .Method("GetComponents", [](Self<GameObject> g, TypeRef t) { return GetComponentsByType(g.p, t); },
                {"type"})
        .Method("GetComponentInChildren",
                [](Self<GameObject> g, TypeRef t, std::optional<bool> inactive) {
                    return GetComponentInChildrenByType(g.p, t, inactive.value_or(false));
                },
                {"type", "includeInactive"})
        .Method("GetComponentsInChildren",
                [](Self<GameObject> g, TypeRef t, std::optional<bool> inactive) {
                    return GetComponentsInChildrenByType(g.p, t, inactive.value_or(false));
                },
                {"type", "includeInactive"})
        .Method("SendMessage",
                [](Self<GameObject> g, const std::string& method, std::optional<std::string> text) {
                    return g->SendMessage(method, text.value_or(""));
                },
                {"methodName", "value"})
        .ResultOfTypeArgument("GetComponentsInChildren", 0)
        .ResultOfTypeArgument("AddComponent", 0)
        .ResultOfTypeArgument("GetComponent", 0)
        .ResultOfTypeArgument("GetComponents", 0)
        .ResultOfTypeArgument("GetComponentInChildren", 0);

    reg.Class<Component, Object>("VantoEngine.Component")
        .Property("gameObject", &Component::gameObject)
        .Property("transform", &Component::transform)
        .Method("CompareTag",
                [](Self<const Component> c, const std::string& tag) { return c->CompareTag(tag); },
                {"tag"})
        .Method("GetComponent",
                [](Self<Component> c, TypeRef t) { return GetComponentByType(c->gameObject(), t); }, {"type"})
        .Method("GetComponentInChildren",
                [](Self<Component> c, TypeRef t, std::optional<bool> inactive) {
                    return GetComponentInChildrenByType(c->gameObject(), t, inactive.value_or(false));
                },
                {"type", "includeInactive"})
        .Method("GetComponentsInChildren",
                [](Self<Component> c, TypeRef t, std::optional<bool> inactive) {
                    return GetComponentsInChildrenByType(c->gameObject(), t, inactive.value_or(false));
                },
                {"type", "includeInactive"})
        .ResultOfTypeArgument("GetComponent", 0)
        .ResultOfTypeArgument("GetComponentInChildren", 0)
        .ResultOfTypeArgument("GetComponentsInChildren", 0);

    reg.Class<Behaviour, Component>("VantoEngine.Behaviour")
        .Property("enabled", &Behaviour::enabled, &Behaviour::set_enabled)
        .Property("isActiveAndEnabled", &Behaviour::isActiveAndEnabled);

    reg.Class<Transform, Component>("VantoEngine.Transform")
        .Property("parent", &Transform::parent, [](Self<Transform> t, Transform* p) { t->SetParent(p); })
        .Method("SetParent",
                [](Self<Transform> t, Transform* p, std::optional<bool> stays) {
                    t->SetParent(p, stays.value_or(false));
                },
                {"parent", "worldPositionStays"})
        .Property("childCount", &Transform::childCount)
        .Method("GetChild", &Transform::GetChild, {"index"})
        .Method("Find", [](Self<const Transform> t, const std::string& path) { return t->Find(path); }, {"n"})
        .Property("root", &Transform::root)
        .Method("GetSiblingIndex", &Transform::GetSiblingIndex)
        .Method("SetSiblingIndex", &Transform::SetSiblingIndex, {"index"})
        .Method("SetAsLastSibling", &Transform::SetAsLastSibling)
        .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
        .Property("localPosition", &Transform::localPosition, &Transform::set_localPosition)
        .Property("localScale", &Transform::localScale, &Transform::set_localScale)
        .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::set_localEulerAngles)
        .Property("position", &Transform::position, &Transform::set_position)
        .Property("lossyScale", &Transform::lossyScale);

    reg.Enum<RectTransform::Axis>("VantoEngine.RectTransform.Axis")
        .Value("Horizontal", RectTransform::Axis::Horizontal)
        .Value("Vertical", RectTransform::Axis::Vertical);
    reg.Class<RectTransform, Transform>("VantoEngine.RectTransform")
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::set_anchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::set_anchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::set_pivot)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::set_anchoredPosition)
        .Property("offsetMin", &RectTransform::offsetMin, &RectTransform::set_offsetMin)
        .Property("offsetMax", &RectTransform::offsetMax, &RectTransform::set_offsetMax)
        .Property("rect", &RectTransform::rect)
        .Method("SetSizeWithCurrentAnchors", &RectTransform::SetSizeWithCurrentAnchors, {"axis", "size"});
}

void BindRuntime(Registry& reg) {
    reg.Class<Time>("VantoEngine.Time")
        .StaticProperty("time", &Time::time)
        .StaticProperty("unscaledTime", &Time::unscaledTime)
        .StaticProperty("deltaTime", &Time::deltaTime)
        .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
        .StaticProperty("fixedDeltaTime", &Time::fixedDeltaTime)
        .StaticProperty("fixedTime", &Time::fixedTime)
        .StaticProperty("timeScale", &Time::timeScale, &Time::set_timeScale)
        .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup)
        .StaticProperty("frameCount", &Time::frameCount);

    reg.Class<Screen>("VantoEngine.Screen")
        .StaticProperty("width", &Screen::width)
        .StaticProperty("height", &Screen::height)
        .StaticFunction("SetResolution",
                        [](int w, int h, std::optional<bool>) { Screen::SetResolution(w, h); },
                        {"width", "height", "fullscreen"})
        .StaticProperty("safeArea", &Screen::safeArea)
        .StaticProperty("dpi", &Screen::dpi);

    reg.Enum<RuntimePlatform>("VantoEngine.RuntimePlatform")
        .Value("OSXEditor", RuntimePlatform::OSXEditor)
        .Value("OSXPlayer", RuntimePlatform::OSXPlayer)
        .Value("WindowsPlayer", RuntimePlatform::WindowsPlayer)
        .Value("WindowsEditor", RuntimePlatform::WindowsEditor)
        .Value("IPhonePlayer", RuntimePlatform::IPhonePlayer)
        .Value("Android", RuntimePlatform::Android)
        .Value("LinuxPlayer", RuntimePlatform::LinuxPlayer)
        .Value("LinuxEditor", RuntimePlatform::LinuxEditor);
    reg.Enum<NetworkReachability>("VantoEngine.NetworkReachability")
        .Value("NotReachable", NetworkReachability::NotReachable)
        .Value("ReachableViaCarrierDataNetwork", NetworkReachability::ReachableViaCarrierDataNetwork)
        .Value("ReachableViaLocalAreaNetwork", NetworkReachability::ReachableViaLocalAreaNetwork);

    auto path = [](const std::string& (*get)()) { return [get] { return get(); }; };
    reg.Class<Application>("VantoEngine.Application")
        .StaticFunction("Quit", [](std::optional<int> code) { Application::Quit(code.value_or(0)); },
                        {"exitCode"})
        .StaticProperty("writablePath", path(&Application::writablePath))
        .StaticProperty("packagedPath", path(&Application::packagedPath))
        .StaticProperty("dataPath", path(&Application::dataPath))
        .StaticProperty("cachePath", path(&Application::cachePath))
        .StaticProperty("platform", &Application::platform)
        .StaticProperty("isEditor", &Application::isEditor)
        .StaticProperty("isBatchMode", &Application::isBatchMode)
        .StaticProperty("isMobilePlatform", &Application::isMobilePlatform)
        .StaticProperty("version", &Application::version)
        .StaticProperty("identifier", &Application::identifier)
        .StaticProperty("productName", &Application::productName)
        .StaticProperty("targetFrameRate", &Application::targetFrameRate, &Application::set_targetFrameRate)
        .StaticProperty("internetReachability", &Application::internetReachability)
        .StaticProperty("isFocused", &Application::isFocused);

    reg.Class<SystemInfo>("VantoEngine.SystemInfo")
        .StaticProperty("deviceIdentifier", &SystemInfo::deviceIdentifier)
        .StaticProperty("deviceModel", &SystemInfo::deviceModel)
        .StaticProperty("deviceName", &SystemInfo::deviceName)
        .StaticProperty("operatingSystem", &SystemInfo::operatingSystem)
        .StaticProperty("systemMemorySize", &SystemInfo::systemMemorySize);

    reg.Class<StoredPreferences>("VantoEngine.StoredPreferences")
        .StaticFunction("SetString",
                        [](const std::string& k, const std::string& v) { StoredPreferences::SetString(k, v); },
                        {"key", "value"})
        .StaticFunction("GetString",
                        [](const std::string& k, std::optional<std::string> d) {
                            return StoredPreferences::GetString(k, d.value_or(""));
                        },
                        {"key", "defaultValue"})
        .StaticFunction("SetInt", &StoredPreferences::SetInt, {"key", "value"})
        .StaticFunction("GetInt",
                        [](const std::string& k, std::optional<int32_t> d) {
                            return StoredPreferences::GetInt(k, d.value_or(0));
                        },
                        {"key", "defaultValue"})
        .StaticFunction("SetFloat", &StoredPreferences::SetFloat, {"key", "value"})
        .StaticFunction("GetFloat",
                        [](const std::string& k, std::optional<float> d) {
                            return StoredPreferences::GetFloat(k, d.value_or(0.0f));
                        },
                        {"key", "defaultValue"})
        .StaticFunction("HasKey", &StoredPreferences::HasKey, {"key"})
        .StaticFunction("DeleteKey", &StoredPreferences::DeleteKey, {"key"})
        .StaticFunction("DeleteAll", &StoredPreferences::DeleteAll)
        .StaticFunction("Save", &StoredPreferences::Save);

    reg.Enum<LogType>("VantoEngine.LogType")
        .Value("Error", LogType::Error)
        .Value("Assert", LogType::Assert)
        .Value("Warning", LogType::Warning)
        .Value("Log", LogType::Log)
        .Value("Exception", LogType::Exception);
    reg.Class<Debug>("VantoEngine.Debug")
        .StaticFunction("Log", [](const std::string& m) { Debug::Log(m); }, {"message"})
        .StaticFunction("LogWarning", [](const std::string& m) { Debug::LogWarning(m); }, {"message"})
        .StaticFunction("LogError", [](const std::string& m) { Debug::LogError(m); }, {"message"})
        .StaticFunction("LogException", [](const std::string& m) { Debug::LogException(m); }, {"message"})
        .StaticFunction("LogAssertion", [](const std::string& m) { Debug::LogAssertion(m); }, {"message"})
        .StaticProperty("logEnabled", &Debug::logEnabled, &Debug::set_logEnabled);

    reg.Class<WebFetch>("VantoEngine.WebFetch")
        .Property("url", [](Self<const WebFetch> w) { return w->url(); })
        .Property("text", &WebFetch::text)
        .Property("bytes", [](Self<const WebFetch> w) { return w->bytes(); })
        .Property("error", [](Self<const WebFetch> w) { return w->error(); })
        .Property("isDone", &WebFetch::isDone)
        .Property("progress", &WebFetch::progress)
        .Property("responseCode", [](Self<const WebFetch> w) { return static_cast<int64_t>(w->responseCode()); });
}

void BindAssets(Registry& reg) {
    // Assets are engine objects shared with their bundle; a script that keeps one is one of its holders.
    reg.Class<TextAsset, Asset>("VantoEngine.TextAsset")
        .Property("text", &TextAsset::text)
        .Property("bytes", [](Self<const TextAsset> t) { return t->bytes(); });
    reg.Class<Texture2D, Asset>("VantoEngine.Texture2D")
        .Property("width", &Texture2D::width)
        .Property("height", &Texture2D::height)
        .Method("GetPixel", &Texture2D::GetPixel, {"x", "y"});
    // Sprite.Create(texture[, rect, pivot[, pixelsPerUnit[, border]]]): rect in texture pixels from
    // the bottom-left, pivot normalised, border (left, bottom, right, top) in pixels for slicing.
    using TexturePtr = std::shared_ptr<Texture2D>;
    reg.Class<Sprite, Asset>("VantoEngine.Sprite")
        .StaticFunction("Create", [](TexturePtr t) {
            if (!t) throw std::invalid_argument("Sprite.Create: no texture");
            return Sprite::Create(std::move(t));
        }, {"texture"})
        .StaticFunction("Create", [](TexturePtr t, Rect r, Vector2 p) { return Sprite::Create(std::move(t), r, p); },
                        {"texture", "rect", "pivot"})
        .StaticFunction("Create", [](TexturePtr t, Rect r, Vector2 p, float ppu) {
            return Sprite::Create(std::move(t), r, p, ppu);
        }, {"texture", "rect", "pivot", "pixelsPerUnit"})
        .StaticFunction("Create", [](TexturePtr t, Rect r, Vector2 p, float ppu, Vector4 border) {
            return Sprite::Create(std::move(t), r, p, ppu, border);
        }, {"texture", "rect", "pivot", "pixelsPerUnit", "border"})
        .Property("texture", &Sprite::texture)
        .Property("rect", &Sprite::rect)
        .Property("pivot", &Sprite::pivot)
        .Property("pixelsPerUnit", &Sprite::pixelsPerUnit)
        .Property("border", &Sprite::border);
}

void BindUI(Registry& reg) {
    using namespace vanto::ui;
    reg.Enum<RenderMode>("VantoEngine.RenderMode")
        .Value("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay)
        .Value("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera)
        .Value("WorldSpace", RenderMode::WorldSpace);
    reg.Enum<TextAnchor>("VantoEngine.TextAnchor")
        .Value("UpperLeft", TextAnchor::UpperLeft)
        .Value("UpperCenter", TextAnchor::UpperCenter)
        .Value("UpperRight", TextAnchor::UpperRight)
        .Value("MiddleLeft", TextAnchor::MiddleLeft)
        .Value("MiddleCenter", TextAnchor::MiddleCenter)
        .Value("MiddleRight", TextAnchor::MiddleRight)
        .Value("LowerLeft", TextAnchor::LowerLeft)
        .Value("LowerCenter", TextAnchor::LowerCenter)
        .Value("LowerRight", TextAnchor::LowerRight);

    reg.Class<Canvas, Behaviour>("VantoEngine.Canvas")
        .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::set_scaleFactor)
        .Property("renderMode", &Canvas::renderMode, &Canvas::set_renderMode)
        .Property("sortingOrder", &Canvas::sortingOrder, &Canvas::set_sortingOrder);
    reg.Class<Graphic, Behaviour>("VantoEngine.UI.Graphic")
        .Property("color", &Graphic::color, &Graphic::set_color)
        .Property("raycastTarget", &Graphic::raycastTarget, &Graphic::set_raycastTarget)
        .Property("rectTransform", &Graphic::rectTransform)
        .Property("canvas", &Graphic::canvas);
    reg.Enum<FontStyle>("VantoEngine.FontStyle")
        .Value("Normal", FontStyle::Normal)
        .Value("Bold", FontStyle::Bold)
        .Value("Italic", FontStyle::Italic)
        .Value("BoldAndItalic", FontStyle::BoldAndItalic);
    // A font of the game's resources (packed from a .ttf, .otf or .ttc file).
    reg.Class<Font, Asset>("VantoEngine.Font")
        .Method("SetStyleFont", [](Self<Font> f, FontStyle style, std::shared_ptr<Font> other) {
            f->SetStyleFont(static_cast<int>(style), std::move(other));
        }, {"style", "font"})
        .Method("GetStyleFont", [](Self<const Font> f, FontStyle style) { return f->styleFont(static_cast<int>(style)); },
                {"style"});
    reg.Class<Text, Graphic>("VantoEngine.UI.Text")
        .Property(
            "text", [](Self<const Text> t) { return t->text(); },
            [](Self<Text> t, const std::optional<std::string>& s) { t->set_text(s.value_or("")); })
        .Property("fontSize", &Text::fontSize, &Text::set_fontSize)
        .Property("alignment", &Text::alignment, &Text::set_alignment)
        .Property("supportRichText", &Text::supportRichText, &Text::set_supportRichText)
        .Property(
            "font", [](Self<const Text> t) { return t->font(); },
            [](Self<Text> t, const std::optional<std::string>& f) { t->set_font(f.value_or("")); })
        .Property(
            "fontAsset", [](Self<const Text> t) { return t->fontAsset(); },
            [](Self<Text> t, std::shared_ptr<Font> f) { t->set_fontAsset(std::move(f)); })
        .Property("fontStyle", &Text::fontStyle, &Text::set_fontStyle)
        // Width of the widest laid-out line in UI units (laid out now if needed).
        .Property("renderedWidth", [](Self<Text> t) {
            const auto& gen = t->cachedTextGenerator();
            float lo = 0, hi = 0;
            bool any = false;
            for (const auto& c : gen.characters()) {
                lo = any ? std::min(lo, c.cursorPos.x) : c.cursorPos.x;
                hi = any ? std::max(hi, c.cursorPos.x + c.charWidth) : c.cursorPos.x + c.charWidth;
                any = true;
            }
            return any ? (hi - lo) / t->pixelsPerUnit() : 0.0f;
        })
        .Property("lineSpacing", &Text::lineSpacing, &Text::set_lineSpacing);

    reg.Enum<Image::Type>("VantoEngine.UI.Image.Type")
        .Value("Simple", Image::Type::Simple)
        .Value("Sliced", Image::Type::Sliced)
        .Value("Tiled", Image::Type::Tiled)
        .Value("Filled", Image::Type::Filled);
    reg.Enum<Image::FillMethod>("VantoEngine.UI.Image.FillMethod")
        .Value("Horizontal", Image::FillMethod::Horizontal)
        .Value("Vertical", Image::FillMethod::Vertical)
        .Value("Radial90", Image::FillMethod::Radial90)
        .Value("Radial180", Image::FillMethod::Radial180)
        .Value("Radial360", Image::FillMethod::Radial360);
    reg.Class<Image, Graphic>("VantoEngine.UI.Image")
        .Property(
            "sprite", [](Self<const Image> i) { return i->sprite(); },
            [](Self<Image> i, std::shared_ptr<Sprite> s) { i->set_sprite(std::move(s)); })
        .Property("type", &Image::type, &Image::set_type)
        .Property("fillAmount", &Image::fillAmount, &Image::set_fillAmount)
        .Property("fillMethod", &Image::fillMethod, &Image::set_fillMethod)
        .Property("fillOrigin", &Image::fillOrigin, &Image::set_fillOrigin)
        .Property("preserveAspect", &Image::preserveAspect, &Image::set_preserveAspect)
        .Property("fillClockwise", &Image::fillClockwise, &Image::set_fillClockwise)
        .Property("fillCenter", &Image::fillCenter, &Image::set_fillCenter)
        .Property("hasBorder", &Image::hasBorder)
        .Method("SetNativeSize", &Image::SetNativeSize);

    reg.Class<Selectable, Behaviour>("VantoEngine.UI.Selectable")
        .Property("interactable", &Selectable::interactable, &Selectable::set_interactable)
        .Method("IsInteractable", &Selectable::IsInteractable);
    BindUIEvent<Button>(reg, "VantoEngine.UI.Button.ButtonClickedEvent");
    reg.Class<Button, Selectable>("VantoEngine.UI.Button")
        .Property("onClick", [](Self<Button> b) { return ProxyOf(b.p, &Button::onClick); })
        .Method("Click", &Button::Click);

    reg.Enum<Slider::Direction>("VantoEngine.UI.Slider.Direction")
        .Value("LeftToRight", Slider::Direction::LeftToRight)
        .Value("RightToLeft", Slider::Direction::RightToLeft)
        .Value("BottomToTop", Slider::Direction::BottomToTop)
        .Value("TopToBottom", Slider::Direction::TopToBottom);
    BindUIEvent<Slider, float>(reg, "VantoEngine.UI.Slider.SliderEvent");
    reg.Class<Slider, Selectable>("VantoEngine.UI.Slider")
        .Property("value", &Slider::value, &Slider::set_value)
        .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify, {"input"})
        .Property("minValue", &Slider::minValue, &Slider::set_minValue)
        .Property("maxValue", &Slider::maxValue, &Slider::set_maxValue)
        .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::set_wholeNumbers)
        .Property("normalizedValue", &Slider::normalizedValue, &Slider::set_normalizedValue)
        .Property("direction", &Slider::direction, &Slider::set_direction)
        .Property("fillRect", &Slider::fillRect, &Slider::set_fillRect)
        .Property("handleRect", &Slider::handleRect, &Slider::set_handleRect)
        .Property("onValueChanged", [](Self<Slider> s) { return ProxyOf(s.p, &Slider::onValueChanged); });

    AddComponentFactory<Canvas>();
    AddComponentFactory<Text>();
    AddComponentFactory<Image>();
    AddComponentFactory<Button>();
    AddComponentFactory<Slider>();
}

}  // namespace

void RegisterEngineBindings(Registry& reg) {
    script::BindMathTypes(reg);
    BindObjects(reg);
    BindRuntime(reg);
    BindAssetTypes(reg);
    BindAssets(reg);
    BindUI(reg);
    BindUIControls(reg);
    BindLayoutAndInput(reg);
    BindTweening(reg);
    BindPhysics2D(reg);
    BindAudio(reg);
}

}  // namespace vanto::scriptengine
