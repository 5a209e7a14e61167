/*
 * Lets scripts drive the UI as a user would, with pointer, drag, scroll, text and edit-key input,
 * and read the press state and the selection back. Everything is registered as static, so a script
 * needs no EventSystem object. Plain calls bind straight to the C++ functions, while Drag and
 * RaycastAll go through lambdas that fit the C++ signature to what a script passes or receives.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/ui/EventSystem.h"

namespace vanto::scriptengine {

using script::Registry;

void BindEventSystem(Registry& reg) {
    using namespace vanto::ui;
    reg.Class<EventSystem>("VantoEngine.EventSystems.EventSystem")
        .StaticProperty("pixelDragThreshold", &EventSystem::pixelDragThreshold,
                        &EventSystem::set_pixelDragThreshold)
        .StaticFunction("PointerDown", &EventSystem::PointerDown, {"screenPoint"})
        .StaticFunction("PointerMove", &EventSystem::PointerMove, {"screenPoint"})
        .StaticFunction("PointerUp", &EventSystem::PointerUp, {"screenPoint"})
        .StaticFunction("Click", &EventSystem::Click, {"screenPoint"})
        .StaticFunction("Drag",
                        [](Vector2 from, Vector2 to, std::optional<int> steps) {
                            // A script may leave out steps; the drag then runs with 4. An explicit
                            // value, even 0, is passed on unchanged.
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
                            // The raycast results are reduced to their objects, in the order
                            // RaycastAll gave them. The pointers are not owned by the list, and no
                            // hit gives an empty list.
                            std::vector<GameObject*> out;
                            for (auto& r : EventSystem::RaycastAll(p)) out.push_back(r.gameObject);
                            return out;
                        },
                        {"screenPoint"});
}

}  // namespace vanto::scriptengine
