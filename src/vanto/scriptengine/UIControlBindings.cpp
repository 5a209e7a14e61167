// Scroll views, input fields, masks, mesh effects and pointer events under VantoEngine.
#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "vanto/scriptengine/EngineBindingParts.h"
#include "vanto/scriptengine/UIEventProxy.h"
#include "vanto/ui/EventSystem.h"
#include "vanto/ui/InputField.h"
#include "vanto/ui/Mask.h"
#include "vanto/ui/MeshEffect.h"
#include "vanto/ui/ScrollRect.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;

void BindUIControls(Registry& reg) {
    using namespace vanto::ui;

    using P = PointerEventData;
    reg.Class<P>("VantoEngine.EventSystems.PointerEventData")
        .Constructor<>()
        .Field("pointerId", &P::pointerId)
        .Field("position", &P::position)
        .Field("delta", &P::delta)
        .Field("pressPosition", &P::pressPosition)
        .Field("scrollDelta", &P::scrollDelta)
        .Field("dragging", &P::dragging)
        .Field("eligibleForClick", &P::eligibleForClick)
        .Field("clickCount", &P::clickCount)
        .Property("pointerEnter", [](Self<const P> p) { return p->pointerEnter; })
        .Property("pointerPress", [](Self<const P> p) { return p->pointerPress; })
        .Property("rawPointerPress", [](Self<const P> p) { return p->rawPointerPress; })
        .Property("pointerDrag", [](Self<const P> p) { return p->pointerDrag; })
        .Property("used", [](Self<const P> p) { return p->used; })
        .Method("Use", &P::Use);

    reg.Class<EventSystem>("VantoEngine.EventSystems.EventSystem")
        .StaticProperty("pixelDragThreshold", &EventSystem::pixelDragThreshold,
                        &EventSystem::set_pixelDragThreshold)
        .StaticFunction("PointerDown", &EventSystem::PointerDown, {"screenPoint"})
        .StaticFunction("PointerMove", &EventSystem::PointerMove, {"screenPoint"})
        .StaticFunction("PointerUp", &EventSystem::PointerUp, {"screenPoint"})
        .StaticFunction("Click", &EventSystem::Click, {"screenPoint"})
        .StaticFunction("Drag",
                        [](Vector2 from, Vector2 to, std::optional<int> steps) {
                            EventSystem::Drag(from, to, steps.value_or(4));
                        },
                        {"from", "to", "steps"})
        .StaticProperty("pointerPressed", &EventSystem::pointerPressed)
        .StaticFunction("Scroll", &EventSystem::Scroll, {"screenPoint", "delta"})
        .StaticProperty("currentSelectedGameObject", &EventSystem::currentSelectedGameObject)
        .StaticFunction("SetSelectedGameObject", &EventSystem::SetSelectedGameObject, {"selected"})
        .StaticFunction("TypeText", &EventSystem::TypeText, {"text"})
        .StaticFunction("SendEditKey", &EventSystem::SendEditKey, {"keyCode"})
        .StaticFunction("RaycastAll",
                        [](Vector2 p) {
                            std::vector<GameObject*> out;
                            for (auto& r : EventSystem::RaycastAll(p)) out.push_back(r.gameObject);
                            return out;
                        },
                        {"screenPoint"});

    reg.Class<RectGeometry>("VantoEngine.RectGeometry")
        .StaticFunction(
            "ScreenToLocalPoint",
            [](const RectTransform* rect, Vector2 screen, const Object* /*camera*/, Vector2& local) {
                return RectGeometry::ScreenToLocalPoint(rect, screen, nullptr, local);
            },
            {"rect", "screenPoint", "cam", "localPoint"})
        .StaticFunction("ContainsScreenPoint", &RectGeometry::ContainsScreenPoint,
                        {"rect", "screenPoint"})
        .StaticFunction("ScreenRect", &RectGeometry::ScreenRect, {"rect"});

    auto keys = reg.Enum<KeyCode>("VantoEngine.KeyCode");
    keys.Value("None", KeyCode::None)
        .Value("Backspace", KeyCode::Backspace)
        .Value("Tab", KeyCode::Tab)
        .Value("Return", KeyCode::Return)
        .Value("Escape", KeyCode::Escape)
        .Value("Space", KeyCode::Space)
        .Value("Delete", KeyCode::Delete)
        .Value("UpArrow", KeyCode::UpArrow)
        .Value("DownArrow", KeyCode::DownArrow)
        .Value("RightArrow", KeyCode::RightArrow)
        .Value("LeftArrow", KeyCode::LeftArrow)
        .Value("Home", KeyCode::Home)
        .Value("End", KeyCode::End);
    static const std::string kDigits[] = {"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                          "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
    for (int i = 0; i <= 9; ++i) keys.Value(kDigits[i], static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i));
    static const std::string kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                           "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    for (int i = 0; i < 26; ++i) keys.Value(kLetters[i], static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i));
    static const std::string kFunctionKeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    for (int i = 0; i < 12; ++i) keys.Value(kFunctionKeys[i], static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i));

    reg.Enum<ScrollRect::MovementType>("VantoEngine.UI.ScrollRect.MovementType")
        .Value("Unrestricted", ScrollRect::MovementType::Unrestricted)
        .Value("Elastic", ScrollRect::MovementType::Elastic)
        .Value("Clamped", ScrollRect::MovementType::Clamped);
    BindUIEvent<ScrollRect, Vector2>(reg, "VantoEngine.UI.ScrollRect.ScrollRectEvent");
    using S = ScrollRect;
    reg.Class<S, Behaviour>("VantoEngine.UI.ScrollRect")
        .Property("content", &S::content, &S::set_content)
        .Property("viewport", &S::viewport, &S::set_viewport)
        .Property("horizontal", &S::horizontal, &S::set_horizontal)
        .Property("vertical", &S::vertical, &S::set_vertical)
        .Property("movementType", &S::movementType, &S::set_movementType)
        .Property("normalizedPosition", &S::normalizedPosition, &S::set_normalizedPosition)
        .Property("horizontalNormalizedPosition", &S::horizontalNormalizedPosition,
                  &S::set_horizontalNormalizedPosition)
        .Property("verticalNormalizedPosition", &S::verticalNormalizedPosition,
                  &S::set_verticalNormalizedPosition)
        .Property("dragging", &S::dragging)
        .Property("scrollSensitivity", &S::scrollSensitivity, &S::set_scrollSensitivity)
        .Property("elasticity", &S::elasticity, &S::set_elasticity)
        .Property("inertia", &S::inertia, &S::set_inertia)
        .Property("decelerationRate", &S::decelerationRate, &S::set_decelerationRate)
        .Property("velocity", &S::velocity, &S::set_velocity)
        .Method("StopMovement", &S::StopMovement)
        .Property("onValueChanged", [](Self<S> s) { return ProxyOf(s.p, &S::onValueChanged); });

    BindUIEvent<InputField, std::string>(reg, "VantoEngine.UI.InputField.OnChangeEvent");
    using I = InputField;
    reg.Class<I, Selectable>("VantoEngine.UI.InputField")
        .Property(
            "text", [](Self<const I> i) { return i->text(); },
            [](Self<I> i, const std::optional<std::string>& t) { i->set_text(t.value_or("")); })
        .Method("SetTextWithoutNotify", [](Self<I> i, const std::string& t) { i->SetTextWithoutNotify(t); },
                {"input"})
        .Property("characterLimit", &I::characterLimit, &I::set_characterLimit)
        .Property("textComponent", &I::textComponent, &I::set_textComponent)
        .Property("placeholder", &I::placeholder, &I::set_placeholder)
        .Property("onValueChanged", [](Self<I> i) { return ProxyOf(i.p, &I::onValueChanged); })
        .Property("onEndEdit", [](Self<I> i) { return ProxyOf(i.p, &I::onEndEdit); })
        .Method("Type", &I::Type, {"characters"})
        .Method("Backspace", &I::Backspace)
        .Method("EndEdit", &I::EndEdit)
        .Property("isFocused", &I::isFocused)
        .Property("caretPosition", &I::caretPosition);

    reg.Class<Mask, Behaviour>("VantoEngine.UI.Mask")
        .Property("showMaskGraphic", &Mask::showMaskGraphic, &Mask::set_showMaskGraphic)
        .Property("graphic", &Mask::graphic)
        .Method("MaskEnabled", &Mask::MaskEnabled)
        .Method("IsHitAt", &Mask::IsHitAt, {"sp"});

    reg.Class<BaseMeshEffect, Behaviour>("VantoEngine.UI.BaseMeshEffect")
        .Property("graphic", &BaseMeshEffect::graphic)
        .Method("IsActive", &BaseMeshEffect::IsActive);

    AddComponentFactory<ScrollRect>();
    AddComponentFactory<InputField>();
    AddComponentFactory<Mask>();
}

}  // namespace vanto::scriptengine
