/*
 * Forwards each pointer or drag event to the callback in the matching slot, passing the object
 * and, for drags, a vector. Get is the way in: it finds or adds the listener whose slots are then
 * assigned.
 */
#include "zelua/ui/EventTriggerListener.h"

namespace EventTriggerSystem {

EventTriggerListener* EventTriggerListener::Get(vanto::GameObject* go) {
    if (!go) return nullptr;
    // Reusing an existing listener keeps the callbacks already assigned to it and avoids relaying
    // an event twice.
    auto* l = go->GetComponent<EventTriggerListener>();
    return l ? l : go->AddComponent<EventTriggerListener>();
}

// Copies of the slot: a callback may replace its own slot while it runs.
void EventTriggerListener::OnPointerClick(vanto::ui::PointerEventData&) {
    if (auto f = onClick) f(gameObject());
}
void EventTriggerListener::OnPointerDown(vanto::ui::PointerEventData&) {
    if (auto f = onDown) f(gameObject());
}
void EventTriggerListener::OnPointerUp(vanto::ui::PointerEventData&) {
    if (auto f = onUp) f(gameObject());
}
void EventTriggerListener::OnBeginDrag(vanto::ui::PointerEventData& e) {
    if (auto f = onBeginDrag) f(gameObject(), e.position);
}
void EventTriggerListener::OnDrag(vanto::ui::PointerEventData& e) {
    if (auto f = onDrag) f(gameObject(), e.delta);
}
void EventTriggerListener::OnEndDrag(vanto::ui::PointerEventData& e) {
    if (auto f = onEndDrag) f(gameObject(), e.position);
}

}  // namespace EventTriggerSystem
