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
        .StaticFunction("RaycastAll",
                        [](Vector2 p) {
                            std::vector<GameObject*> out;
                            for (auto& r : EventSystem::RaycastAll(p)) out.push_back(r.gameObject);
                            return out;
                        },
                        {"screenPoint"});

    reg.Class<RectTransformUtility>("VantoEngine.RectTransformUtility")
        .StaticFunction(
            "ScreenPointToLocalPointInRectangle",
            [](const RectTransform* rect, Vector2 screen, const Object* /*camera*/, Vector2& local) {
                return RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, nullptr, local);
            },
            {"rect", "screenPoint", "cam", "localPoint"})
        .StaticFunction("RectangleContainsScreenPoint", &RectTransformUtility::RectangleContainsScreenPoint,
                        {"rect", "screenPoint"})
        .StaticFunction("ScreenRect", &RectTransformUtility::ScreenRect, {"rect"});

    reg.Class<Input>("VantoEngine.Input").StaticProperty("touchCount", &Input::touchCount);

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
        .Method("EndEdit", &I::EndEdit);

    reg.Class<Mask, Behaviour>("VantoEngine.UI.Mask")
        .Property("showMaskGraphic", &Mask::showMaskGraphic, &Mask::set_showMaskGraphic)
        .Property("graphic", &Mask::graphic)
        .Method("MaskEnabled", &Mask::MaskEnabled)
        .Method("IsRaycastLocationValid", &Mask::IsRaycastLocationValid, {"sp"});

    reg.Class<BaseMeshEffect, Behaviour>("VantoEngine.UI.BaseMeshEffect")
        .Property("graphic", &BaseMeshEffect::graphic)
        .Method("IsActive", &BaseMeshEffect::IsActive);

    AddComponentFactory<ScrollRect>();
    AddComponentFactory<InputField>();
    AddComponentFactory<Mask>();
}

}  // namespace vanto::scriptengine
