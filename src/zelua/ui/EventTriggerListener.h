#pragma once
// Relays the pointer and drag events of a UI object to callbacks (the scripts' handlers): each slot
// holds one callback, replaced by assignment; an empty slot ignores its event.
#include <functional>

#include "vanto/ui/EventSystem.h"

namespace EventTriggerSystem {

class EventTriggerListener : public vanto::Behaviour,
                             public vanto::ui::IPointerClickHandler,
                             public vanto::ui::IPointerDownHandler,
                             public vanto::ui::IPointerUpHandler,
                             public vanto::ui::IBeginDragHandler,
                             public vanto::ui::IDragHandler,
                             public vanto::ui::IEndDragHandler {
public:
    using VoidDelegate = std::function<void(vanto::GameObject*)>;
    // The object and the pointer's screen position (drags: its movement since the last event).
    using VectorDelegate = std::function<void(vanto::GameObject*, vanto::Vector2)>;

    VoidDelegate onClick, onDown, onUp;
    VectorDelegate onBeginDrag, onDrag, onEndDrag;

    // The listener of the object, added when there is none; null for no object.
    static EventTriggerListener* Get(vanto::GameObject* go);

    void OnPointerClick(vanto::ui::PointerEventData& e) override;
    void OnPointerDown(vanto::ui::PointerEventData& e) override;
    void OnPointerUp(vanto::ui::PointerEventData& e) override;
    void OnBeginDrag(vanto::ui::PointerEventData& e) override;
    void OnDrag(vanto::ui::PointerEventData& e) override;
    void OnEndDrag(vanto::ui::PointerEventData& e) override;

protected:
    // The callbacks are the scripts' and stay with the original; the copy relays to none.
    Component* AddCopyTo(vanto::GameObject& g) const override { return g.AddComponent<EventTriggerListener>(); }
};

}  // namespace EventTriggerSystem
