// The script-facing UI components and helpers, the tween helpers and the tween callback types.
#include "zelua/ui/Bindings.h"

#include <stdexcept>

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "vanto/scriptengine/TweenKeyConv.h"
#include "vanto/scriptengine/UIEventProxy.h"
#include "vanto/tween/Tweeno.h"
#include "vanto/ui/InputField.h"
#include "zelua/ui/BinaryWriterExtentions.h"
#include "zelua/ui/CheckInputFieldLength.h"
#include "zelua/ui/CircleOutline.h"
#include "zelua/ui/EventTriggerListener.h"
#include "zelua/ui/MaskHole.h"
#include "zelua/ui/MaskImage.h"
#include "zelua/ui/Nail.h"
#include "zelua/ui/ScreenShake.h"
#include "zelua/ui/ScrollPage.h"
#include "zelua/ui/TextGradient.h"
#include "zelua/ui/TweenoToolExporter.h"
#include "zelua/ui/UIAnimatorEventListener.h"
#include "zelua/ui/UIEmojiText.h"
#include "zelua/ui/UIPolygon.h"
#include "zelua/ui/UIShake.h"
#include "zelua/ui/UITweeno.h"
#include "zelua/ui/VHScrollRect.h"
#include "zelua/ui/Wood.h"

// The emoji callback's argument crosses as a copy, like a vector.
template <>
inline constexpr bool vanto::script::kValueType<App::UI::EmojiCBInfo> = true;

namespace zelua::ui {

using vanto::script::Registry;
using vanto::script::Self;
using vanto::script::TypeRef;
using vanto::scriptengine::AddComponentFactory;
using vanto::scriptengine::BindUIEvent;
using vanto::scriptengine::ProxyOf;

namespace {

// The pointer event a script hands to a component's event handler (one it made, or one it received).
using PointerEvent = vanto::ui::PointerEventData*;
// Turns the nullable pointer from a script into the reference that the component handlers take.
// The click and drag methods bound below pass through it, so a nil event raises an error naming
// the argument before the handler is entered.
vanto::ui::PointerEventData& Required(PointerEvent e) {
    if (!e) throw std::invalid_argument("eventData expected, got nil");
    return *e;
}

// The fourteen value types of the tween callbacks, in their fixed order, as script type objects.
// Quaternions and rectangle offsets are not engine value types; they are named type objects only.
std::vector<TypeRef> CallbackValueTypes() {
    using vanto::script::ClassSlot;
    using vanto::script::PrimitiveType;
    // Prefers the type object of the bound class and falls back to a named one when that class has
    // no script binding yet. The answer therefore depends on what has been registered at the
    // moment of the call.
    auto cls = [](const vanto::script::ClassInfo* c, const char* fallback) {
        return c ? c->typeObject : PrimitiveType(fallback);
    };
    // Positions matter here: the callback type list below is built by walking this order once for
    // getters and once for setters.
    return {PrimitiveType("System.Double"),
            PrimitiveType("System.Int32"),
            PrimitiveType("System.Single"),
            PrimitiveType("System.UInt32"),
            PrimitiveType("System.Int64"),
            PrimitiveType("System.UInt64"),
            PrimitiveType("System.String"),
            cls(ClassSlot<vanto::Vector2>::info, "VantoEngine.Vector2"),
            cls(ClassSlot<vanto::Vector3>::info, "VantoEngine.Vector3"),
            cls(ClassSlot<vanto::Vector4>::info, "VantoEngine.Vector4"),
            PrimitiveType("VantoEngine.Quaternion"),
            cls(ClassSlot<vanto::Color>::info, "VantoEngine.Color"),
            cls(ClassSlot<vanto::Rect>::info, "VantoEngine.Rect"),
            PrimitiveType("VantoEngine.RectOffset")};
}

// Binds the list of tween callback types and the tween functions. The overloads that share a
// script name are told apart by their parameter types or by how many arguments they take.
void BindTweenHelpers(Registry& reg) {
    reg.Class<TweenoToolExporter>("TweenoToolExporter")
        .StaticProperty("ScriptCallbackTypes",
                        [] {
                            // Built on the first read rather than at registration, so engine
                            // classes bound in between are found by then. After that the list is
                            // fixed, and a class bound later does not change it.
                            static const std::vector<TypeRef> types = [] {
                                std::vector<TypeRef> out;
                                // The families form the outer loop, so with fourteen value types
                                // the result has 28 entries: getters at 0 to 13 and setters at 14
                                // to 27, with the same value type 14 places apart.
                                for (const char* family :
                                     {"VantoEngine.Tweening.TweenGetter", "VantoEngine.Tweening.TweenSetter"})
                                    for (const TypeRef& v : CallbackValueTypes())
                                        out.push_back(vanto::script::MakeCallbackType(family, {v}));
                                return out;
                            }();
                            // The lambda returns by value, so each read copies the list and the
                            // shared one stays unchanged.
                            return types;
                        })
        .StaticProperty("ScriptCallbackTypeNames", [] { return TweenoToolExporter::ScriptCallbackTypes(); });

    using T = TweenoTool::UITweeno;
    // The four forms of To share their argument names and differ in the value type of start,
    // setter and to: a number, a two- or three-part vector, or a colour. Play is bound twice as
    // well, with and without the extra id.
    reg.Class<T, vanto::Behaviour>("TweenoTool.UITweeno")
        .StaticFunction("NewSequence", &T::NewSequence)
        .StaticFunction("To",
                        [](float start, std::function<void(float)> setter, float to, float duration) {
                            // The setter is moved on because the tween needs to own it; this call
                            // returns long before the last step.
                            return T::To(start, std::move(setter), to, duration);
                        },
                        {"start", "setter", "to", "duration"})
        .StaticFunction(
            "To",
            [](vanto::Vector2 start, std::function<void(vanto::Vector2)> setter, vanto::Vector2 to,
               float duration) { return T::To(start, std::move(setter), to, duration); },
            {"start", "setter", "to", "duration"})
        .StaticFunction(
            "To",
            [](vanto::Vector3 start, std::function<void(vanto::Vector3)> setter, vanto::Vector3 to,
               float duration) { return T::To(start, std::move(setter), to, duration); },
            {"start", "setter", "to", "duration"})
        // Colours the same way: the getter answers `start`, the script's setter gets every step.
        .StaticFunction("To",
                        [](vanto::Color start, std::function<void(vanto::Color)> setter, vanto::Color to,
                           float duration) {
                            // Checked up front so that a missing setter is reported to the calling
                            // script, not as an empty function call during some later tween step.
                            if (!setter) throw std::invalid_argument("UITweeno.To needs a setter");
                            // The getter captures the start colour by value, since it is still
                            // called after this function's arguments are gone.
                            return vanto::Tweeno::To<vanto::Color>([start] { return start; },
                                                                   std::move(setter), to, duration);
                        },
                        {"start", "setter", "to", "duration"})
        .StaticFunction("Pause", &T::Pause, {"targetOrId"})
        .StaticFunction("Play", [](const vanto::TweenKey& k) { return T::Play(k); }, {"targetOrId"})
        .StaticFunction("Play",
                        [](const vanto::TweenKey& k, const vanto::TweenKey& id) { return T::Play(k, id); },
                        {"targetOrId", "id"})
        .StaticFunction("DOFillAmount", &T::DOFillAmount, {"oTran", "pre", "time", "delay", "callback"})
        .StaticFunction("ToAlpha", &T::ToAlpha, {"oTran", "endValue", "duration", "fromValue"})
        .StaticFunction("DelayedCall", &T::DelayedCall, {"time", "luaFunction", "loops"})
        .StaticFunction("KillTween", &T::KillTween, {"tween", "complete"});
}

// Binds the emoji text with its two events and the mesh effects and polygon graphic. Accessors
// kept in local variables are captured by value in the property lambdas, because the registry uses
// those lambdas after this function has returned.
void BindText(Registry& reg) {
    using namespace App::UI;
    // Being a value type, this reaches a script as its own copy. The object is exposed through a
    // getter only, while the address is a plain field.
    reg.Value<EmojiCBInfo>("App.UI.EmojiCBInfo")
        .Constructor<>()
        .Constructor<vanto::GameObject*, std::string>({"go", "url"})
        .Property("oGameObject", [](Self<const EmojiCBInfo> e) { return e->oGameObject; })
        .Field("sUrl", &EmojiCBInfo::sUrl);

    // The link event carries one string and the sprite event below carries an EmojiCBInfo, which
    // is why that type is bound first.
    BindUIEvent<UIEmojiText, std::string>(reg, "App.UI.UIEmojiText.LinkEvent");
    BindUIEvent<UIEmojiText, EmojiCBInfo>(reg, "App.UI.UIEmojiText.SpriteSetEvent");
    using E = UIEmojiText;
    // The events are created on first use, so a script can subscribe before the text is set.
    std::function<E::LinkEvent&(E&)> link = [](E& e) -> E::LinkEvent& {
        // Creates the event once and reuses it on later reads, so subscribers from separate reads
        // end up on the same event object.
        if (!e.m_LinkEvent) e.m_LinkEvent = std::make_shared<E::LinkEvent>();
        return *e.m_LinkEvent;
    };
    // The return type is spelled out as a reference. With a deduced type the lambda would return a
    // copy, and a subscription would not reach the component's own event.
    std::function<E::SpriteSetEvent&(E&)> sprite = [](E& e) -> E::SpriteSetEvent& {
        if (!e.m_SetSpriteEvent) e.m_SetSpriteEvent = std::make_shared<E::SpriteSetEvent>();
        return *e.m_SetSpriteEvent;
    };
    // Each event is reachable under two names that use the same accessor: onClickHyperLink and
    // m_LinkEvent are one event, as are onSetSpriteCallback and m_SetSpriteEvent. The two lists
    // are shown by their sizes alone, so a script cannot change them from here.
    reg.Class<E, vanto::ui::Text>("App.UI.UIEmojiText")
        .Property("onClickHyperLink", [link](Self<E> e) { return ProxyOf(e.p, link); })
        .Property("onSetSpriteCallback", [sprite](Self<E> e) { return ProxyOf(e.p, sprite); })
        .Property("m_LinkEvent", [link](Self<E> e) { return ProxyOf(e.p, link); })
        .Property("m_SetSpriteEvent", [sprite](Self<E> e) { return ProxyOf(e.p, sprite); })
        .Method("OnPointerClick", [](Self<E> e, PointerEvent ev) { e->OnPointerClick(Required(ev)); },
                {"eventData"})
        .Field("m_ParseHyperLink", &E::m_ParseHyperLink)
        .Property("emojiCount", [](Self<const E> e) { return static_cast<int>(e->m_EmojiList.size()); })
        .Property("hyperLinkCount",
                  [](Self<const E> e) { return static_cast<int>(e->m_HyperLinkList.size()); })
        .StaticFunction("SplitEmojiName", &E::SplitEmojiName, {"url"})
        .StaticFunction("CalculateLength", [](const std::string& t) { return E::CalculateLength(t); },
                        {"text"})
        .StaticFunction("ReplaceRichText", &E::ReplaceRichText, {"text"})
        .StaticFunction("StripSymbol", &E::StripSymbol, {"text"});
    AddComponentFactory<E>();

    // Colours are stored in another form and converted with ToColor when read. Writing the
    // property runs the same setter as the SetTopColor and SetBottomColor methods, so both routes
    // have the same effect on the component.
    reg.Class<TextGradient, vanto::ui::BaseMeshEffect>("TextGradient")
        .Property(
            "topColor", [](Self<const TextGradient> g) { return g->topColor.ToColor(); },
            [](Self<TextGradient> g, vanto::Color c) { g->SetTopColor(c); })
        .Property(
            "bottomColor", [](Self<const TextGradient> g) { return g->bottomColor.ToColor(); },
            [](Self<TextGradient> g, vanto::Color c) { g->SetBottomColor(c); })
        .Method("ChangeColor", &TextGradient::ChangeColor, {"sTopColor", "sBottomColor", "bUpdate"})
        .Method("SetOneColor", &TextGradient::SetOneColor, {"sBottomColor", "nType"})
        .Method("SetTopColor", &TextGradient::SetTopColor, {"color"})
        .Method("SetBottomColor", &TextGradient::SetBottomColor, {"color"});
    AddComponentFactory<TextGradient>();

    // These are bound straight to the members, unlike the gradient's colours above: assigning one
    // from a script does not go through a setter of the component.
    reg.Class<CircleOutline, vanto::ui::BaseMeshEffect>("CircleOutline")
        .Field("effectColor", &CircleOutline::effectColor)
        .Field("effectDistance", &CircleOutline::effectDistance)
        .Field("circleCount", &CircleOutline::circleCount)
        .Field("useGraphicAlpha", &CircleOutline::useGraphicAlpha);
    AddComponentFactory<CircleOutline>();

    // The shape values are direct fields too, while DrawPolygon takes the number of sides, the
    // distances and the rotation in one call.
    reg.Class<UIPolygon, vanto::ui::Graphic>("UIPolygon")
        .Field("fill", &UIPolygon::fill)
        .Field("thickness", &UIPolygon::thickness)
        .Field("sides", &UIPolygon::sides)
        .Field("rotation", &UIPolygon::rotation)
        .Field("VerticesDistances", &UIPolygon::VerticesDistances)
        .Method(
            "DrawPolygon",
            [](Self<UIPolygon> p, int sides, std::optional<std::vector<float>> d, std::optional<float> r) {
                // Missing arguments get neutral defaults: a call with just 5 becomes
                // DrawPolygon(5, {}, 0), that is, an empty distance list and no rotation.
                p->DrawPolygon(sides, d.value_or(std::vector<float>{}), r.value_or(0));
            },
            {"nSides", "distances", "nRotation"});
    AddComponentFactory<UIPolygon>();
}

// Binds the nested scroll view, the page view and the input length check. Their drag handlers are
// exposed as methods, so a script can forward a pointer event it received itself, and a nil event
// is rejected by Required.
void BindScrolling(Registry& reg) {
    using namespace App::UI;
    // Assigning parentScroll runs InitScroll, exactly like calling the method, so the parent
    // cannot be replaced while bypassing that step. Reading it returns the stored parent.
    reg.Class<VHScrollRect, vanto::ui::ScrollRect>("App.UI.VHScrollRect")
        .Property(
            "parentScroll", [](Self<const VHScrollRect> s) { return s->parentScroll; },
            [](Self<VHScrollRect> s, vanto::ui::ScrollRect* p) { s->InitScroll(p); })
        .Field("isVertical", &VHScrollRect::isVertical)
        .Field("isSelf", &VHScrollRect::isSelf)
        .StaticFunction("GetScroll", &VHScrollRect::GetScroll, {"transform"})
        .Method("InitScroll", &VHScrollRect::InitScroll, {"parent"})
        .Method("OnBeginDrag", [](Self<VHScrollRect> s, PointerEvent e) { s->OnBeginDrag(Required(e)); },
                {"eventData"})
        .Method("OnDrag", [](Self<VHScrollRect> s, PointerEvent e) { s->OnDrag(Required(e)); }, {"eventData"})
        .Method("OnEndDrag", [](Self<VHScrollRect> s, PointerEvent e) { s->OnEndDrag(Required(e)); },
                {"eventData"});
    AddComponentFactory<VHScrollRect>();

    // The event passes one int to its subscribers.
    BindUIEvent<ScrollPage, int>(reg, "App.UI.ScrollPage.PageChangedEvent");
    // The event is a member of the page component itself, so it exists as soon as the component
    // does and needs no creation on first use, unlike those of the emoji text.
    std::function<vanto::ui::UIEvent<int>&(ScrollPage&)> changed =
        [](ScrollPage& p) -> vanto::ui::UIEvent<int>& { return p.OnPageChanged; };
    // The rect property has a getter only. The drag and movement state is bound as plain fields,
    // so a script that writes them changes the values the running component works with; PageTo and
    // SetPageIndex are the calls that take a page index.
    reg.Class<ScrollPage, vanto::Behaviour>("App.UI.ScrollPage")
        .Property("rect", [](Self<const ScrollPage> p) { return p->rect; })
        .Field("targethorizontal", &ScrollPage::targethorizontal)
        .Field("isDrag", &ScrollPage::isDrag)
        .Field("posList", &ScrollPage::posList)
        .Field("currentPageIndex", &ScrollPage::currentPageIndex)
        .Property("OnPageChanged", [changed](Self<ScrollPage> p) { return ProxyOf(p.p, changed); })
        .Field("stopMove", &ScrollPage::stopMove)
        .Field("smooting", &ScrollPage::smooting)
        .Field("sensitivity", &ScrollPage::sensitivity)
        .Field("startTime", &ScrollPage::startTime)
        .Field("startDragHorizontal", &ScrollPage::startDragHorizontal)
        .StaticFunction("GetScrollPage", &ScrollPage::GetScrollPage, {"transform"})
        .Method("Init", &ScrollPage::Init, {"nNewSmooting", "nNewSensitivity"})
        .Method("PageTo", &ScrollPage::PageTo, {"index"})
        .Method("SetPageIndex", &ScrollPage::SetPageIndex, {"index"})
        .Method("OnBeginDrag", [](Self<ScrollPage> p, PointerEvent e) { p->OnBeginDrag(Required(e)); },
                {"eventData"})
        .Method("OnEndDrag", [](Self<ScrollPage> p, PointerEvent e) { p->OnEndDrag(Required(e)); },
                {"eventData"});
    AddComponentFactory<ScrollPage>();

    // Registered ahead of the component below, whose m_SplitType field is offered to scripts.
    reg.Enum<SplitType>("App.UI.SplitType")
        .Value("ASCII", SplitType::ASCII)
        .Value("GB", SplitType::GB)
        .Value("Unicode", SplitType::Unicode)
        .Value("UTF8", SplitType::UTF8);
    using C = CheckInputFieldLength;
    // GetSplitName takes its kind as a plain int here, whereas the four SplitNameBy methods each
    // name their kind and need only the text. Start is wrapped in a lambda and can be called by a
    // script directly.
    reg.Class<C, vanto::Behaviour>("App.UI.CheckInputFieldLength")
        .Property(
            "input", [](Self<const C> c) { return c->input; },
            [](Self<C> c, vanto::ui::InputField* f) { c->input = f; })
        .Field("nCharacterLimit", &C::nCharacterLimit)
        .Field("m_SplitType", &C::m_SplitType)
        .Method("Start", [](Self<C> c) { c->Start(); })
        .Method("Check", &C::Check)
        .Method("GetSplitName", [](Self<C> c, int t) { return c->GetSplitName(t); }, {"checkType"})
        .Method("SplitNameByASCII", &C::SplitNameByASCII, {"temp"})
        .Method("SplitNameByGB", &C::SplitNameByGB, {"temp"})
        .Method("SplitNameByUnicode", &C::SplitNameByUnicode, {"temp"})
        .Method("SplitNameByUTF8", &C::SplitNameByUTF8, {"temp"});
    AddComponentFactory<C>();
}

// Binds the shake components, the animator and pointer listeners, and the binary writing helpers.
void BindEffects(Registry& reg) {
    using namespace App::UI;
    // The shared base is bound first so that the two shakes below can name it as their parent and
    // offer its timing and strength fields without repeating them. It gets no component factory of
    // its own; only the two derived classes do.
    reg.Class<ShakeOscillator, vanto::Behaviour>("App.UI.ShakeOscillator")
        .Field("nShakeTime", &ShakeOscillator::nShakeTime)
        .Field("nShakeMax", &ShakeOscillator::nShakeMax)
        .Field("nFrameTime", &ShakeOscillator::nFrameTime)
        .Field("nShakeX", &ShakeOscillator::nShakeX)
        .Field("nShakeY", &ShakeOscillator::nShakeY)
        .Field("nAdd", &ShakeOscillator::nAdd);
    // The flag is static, so one assignment counts for every UIShake at once, whereas tInitPos
    // belongs to a single component.
    reg.Class<UIShake, ShakeOscillator>("App.UI.UIShake")
        .StaticField("bIsshakeUI", &UIShake::bIsshakeUI)
        .Field("tInitPos", &UIShake::tInitPos)
        .StaticFunction("GetUIShare", &UIShake::GetUIShare, {"transform"})
        .Method("OnShakeTime", &UIShake::OnShakeTime, {"nShakeTime", "nShakeX", "nShakeY"})
        .Method("ShowShakeUI", &UIShake::ShowShakeUI, {"flag"});
    // Has its own static flag, separate from the one of UIShake, so switching one kind of shake
    // leaves the other's flag untouched.
    reg.Class<ScreenShake, ShakeOscillator>("App.UI.ScreenShake")
        .StaticField("bIsshakeCamera", &ScreenShake::bIsshakeCamera)
        .StaticFunction("GetScreenShake", &ScreenShake::GetScreenShake, {"transform"})
        .Method("OnShakeTime", &ScreenShake::OnShakeTime, {"nShakeTime", "nShakeX", "nShakeY"});
    AddComponentFactory<UIShake>();
    AddComponentFactory<ScreenShake>();

    using A = UIAnimatorEventListener;
    // The event argument is a const string reference, and the accessor below has to spell out the
    // same type for the proxy to match.
    BindUIEvent<A, const std::string&>(reg, "App.UI.UIAnimatorEventListener.AnimatorEvent");
    std::function<vanto::ui::UIEvent<const std::string&>&(A&)> ev =
        [](A& a) -> vanto::ui::UIEvent<const std::string&>& { return a.onEvent; };
    // OnEvent is bound next to the event itself, so a script can call it with a name of its own
    // choosing.
    reg.Class<A, vanto::Behaviour>("App.UI.UIAnimatorEventListener")
        .Property("onEvent", [ev](Self<A> a) { return ProxyOf(a.p, ev); })
        .Method("OnEvent", &A::OnEvent, {"name"});
    AddComponentFactory<A>();

    using L = EventTriggerSystem::EventTriggerListener;
    // The six pointer callbacks are fields on the listener, read and assigned directly, and not
    // event proxies like those of the other components. Get takes the scene object whose listener
    // is wanted.
    reg.Class<L, vanto::Behaviour>("EventTriggerSystem.EventTriggerListener")
        .StaticFunction("Get", &L::Get, {"go"})
        .Field("onClick", &L::onClick)
        .Field("onDown", &L::onDown)
        .Field("onUp", &L::onUp)
        .Field("onBeginDrag", &L::onBeginDrag)
        .Field("onDrag", &L::onDrag)
        .Field("onEndDrag", &L::onEndDrag);
    AddComponentFactory<L>();

    using B = BinaryWriterExtentions;
    // Every function takes the buffer first and returns nothing; its result is the bytes added to
    // that buffer. Big-endian forms exist for 16 and 32 bits only, so 64-bit numbers and floats
    // are written little-endian.
    reg.Class<B>("BinaryWriterExtentions")
        .StaticFunction("WriteInt16", &B::WriteInt16, {"writer", "v"})
        .StaticFunction("WriteInt32", &B::WriteInt32, {"writer", "v"})
        .StaticFunction("WriteInt64", &B::WriteInt64, {"writer", "v"})
        .StaticFunction("WriteFloat", &B::WriteFloat, {"writer", "v"})
        .StaticFunction("WriteInt16BE", &B::WriteInt16BE, {"writer", "v"})
        .StaticFunction("WriteInt32BE", &B::WriteInt32BE, {"writer", "v"})
        .StaticFunction("WriteString", &B::WriteString, {"writer", "value"})
        .StaticFunction("WriteBytesWithLength", &B::WriteBytesWithLength, {"writer", "bytes"});
}

// Binds the nail, wood and mask components.
void BindScrewPuzzle(Registry& reg) {
    reg.Enum<ENailType>("ENailType")
        .Value("None", ENailType::None)
        .Value("Red", ENailType::Red)
        .Value("Yellow", ENailType::Yellow)
        .Value("SkyBlue", ENailType::SkyBlue)
        .Value("Green", ENailType::Green)
        .Value("Purple", ENailType::Purple)
        .Value("Orange", ENailType::Orange)
        .Value("Pink", ENailType::Pink)
        .Value("Gray", ENailType::Gray)
        .Value("Brown", ENailType::Brown)
        .Value("DarkBlue", ENailType::DarkBlue);
    // Layer masks cross as their integer value.
    reg.Class<Nail, vanto::Behaviour>("Nail")
        .Property(
            "m_CollisionLayer", [](Self<const Nail> n) { return n->m_CollisionLayer.value; },
            [](Self<Nail> n, int v) { n->m_CollisionLayer = vanto::LayerMask(v); })
        .Field("m_Radius", &Nail::m_Radius)
        .Field("m_Type", &Nail::m_Type)
        .Method("GetNailType", &Nail::GetNailType)
        .Method("CheckOverLap", &Nail::CheckOverLap);
    // As with the nail's mask, the getter gives the bare integer and the setter wraps an integer
    // in a new LayerMask, so a script never handles the mask type itself.
    reg.Class<Wood, vanto::Behaviour>("Wood")
        .Property(
            "m_Layer", [](Self<const Wood> w) { return w->m_Layer.value; },
            [](Self<Wood> w, int v) { w->m_Layer = vanto::LayerMask(v); })
        .Method("CreateNail", &Wood::CreateNail, {"transform"});
    // Adds a single method to what the image base class already offers.
    reg.Class<MaskImage, vanto::ui::Image>("MaskImage").Method("StencilDepth", &MaskImage::StencilDepth);
    // IsHitAt takes a point on the screen, and ScreenRect takes no arguments.
    reg.Class<MaskHole, vanto::Behaviour>("MaskHole")
        .Method("IsHitAt", &MaskHole::IsHitAt, {"screenPoint"})
        .Method("ScreenRect", &MaskHole::ScreenRect);
    AddComponentFactory<Nail>();
    AddComponentFactory<Wood>();
    // Nail and Wood each register a template factory through their own static function, on top of
    // the component factory added above. The two mask classes have the component factory alone.
    Nail::RegisterTemplateFactory();
    Wood::RegisterTemplateFactory();
    AddComponentFactory<MaskImage>();
    AddComponentFactory<MaskHole>();
}

}  // namespace

// Entry point that fills the registry, one group at a time. Inside the groups, enums and event
// types are registered before the classes that use them, and base classes before derived ones;
// keep that order when adding to them.
void RegisterBindings(Registry& reg) {
    // Can run first although its callback types refer to engine classes, because that list is not
    // built until a script reads it.
    BindTweenHelpers(reg);
    BindText(reg);
    BindScrolling(reg);
    BindEffects(reg);
    BindScrewPuzzle(reg);
}

}  // namespace zelua::ui
