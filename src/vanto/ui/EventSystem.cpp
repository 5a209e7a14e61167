/*
 * Turns pointer, wheel and key input into handler calls on scene objects and edits of the selected
 * input field. A press ray-casts for the top graphic and picks the objects that will take the
 * press, click and drag; moves may turn it into a drag, and the release ends it with a click or an
 * end of drag. All of them share one PointerState. Handlers run foreign code between steps, so the
 * objects are kept as handles and Refresh copies them into the event data again before further
 * calls.
 */
#include "vanto/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "vanto/core/Engine.h"
#include "vanto/core/Log.h"
#include "vanto/ui/Canvas.h"
#include "vanto/ui/Graphic.h"
#include "vanto/ui/GroupFade.h"
#include "vanto/ui/InputField.h"
#include "vanto/ui/UIDrawOrder.h"

namespace vanto::ui {

// Rethrowing is how the stored exception gets its type back. Both branches log and swallow it, so
// the caller carries on. The pointer must not be null.
void ReportHandlerError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& ex) {
        Debug::LogException(ex);
    } catch (...) {
        Debug::LogException("unknown exception in a pointer event handler");
    }
}

// ---- ray-cast ----

namespace {

// Asks the filters on the graphic and on all its ancestors; a single refusal rejects the point.
// Filters that are disabled behaviours are passed over.
bool PassesFilters(const Graphic* g, Vector2 p) {
    for (Transform* t = g->transform(); t; t = t->parent()) {
        for (Component* c : t->gameObject()->components()) {
            auto* f = dynamic_cast<IRaycastFilter*>(c);
            if (!f) continue;
            if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
            if (!f->IsHitAt(p)) return false;
        }
    }
    return true;
}

// One gesture's state, tied to the engine it began under. rawPress is the object actually hit,
// while press is the one whose handler took the press.
struct PointerState {
    const Engine* engine = nullptr;
    PointerEventData data;
    bool pressed = false;
    Vector2 last;
    Handle<GameObject> press, rawPress, drag, enter, selected;
    int threshold = 10;
};

PointerState& Pointer() {
    static PointerState s;
    // A different engine means the handles belong to another scene, so everything but the drag
    // threshold starts afresh.
    if (s.engine != Engine::Current()) {
        int threshold = s.threshold;
        s = PointerState{};
        s.threshold = threshold;
        s.engine = Engine::Current();
    }
    return s;
}

void Refresh(PointerState& s) {
    s.data.pointerPress = s.press.get();
    s.data.rawPointerPress = s.rawPress.get();
    s.data.pointerDrag = s.drag.get();
    s.data.pointerEnter = s.enter.get();
}

GameObject* TopHit(Vector2 p) {
    auto hits = EventSystem::RaycastAll(p);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

// The first object from `go` up the hierarchy with an interactable control, or null.
GameObject* SelectableAt(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        for (Component* c : t->gameObject()->components())
            if (auto* sel = dynamic_cast<Selectable*>(c); sel && sel->IsInteractable()) return t->gameObject();
    return nullptr;
}

}  // namespace

// Brings layout and meshes up to date first, so that the point is tested against current
// rectangles.
std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 p) {
    Canvas::ForceUpdateCanvases();
    std::vector<RaycastResult> out;
    auto order = CollectDrawOrder();
    // Walks the draw order from its end, so what is drawn last comes first in the result. With
    // three hits the indices run 2, 1, 0.
    for (int i = static_cast<int>(order.size()) - 1; i >= 0; --i) {
        Graphic* g = order[i].graphic;
        if (!g->raycastTarget()) continue;
        if (!RectGeometry::ContainsScreenPoint(g->rectTransform(), p)) continue;
        if (!PassesFilters(g, p)) continue;
        if (!GroupFade::BlocksClicksAt(g->transform())) continue;
        out.push_back({g->gameObject(), g, i});
    }
    return out;
}

int EventSystem::pixelDragThreshold() {
    return Pointer().threshold;
}

void EventSystem::set_pixelDragThreshold(int px) {
    // A threshold of 0 lets the first move of a press begin a drag.
    Pointer().threshold = std::max(0, px);
}

bool EventSystem::pointerPressed() {
    return Pointer().pressed;
}

// Forgets a press in progress without sending its up or end-drag events. The threshold survives.
void EventSystem::Reset() {
    PointerState& s = Pointer();
    int threshold = s.threshold;
    s = PointerState{};
    s.threshold = threshold;
    s.engine = Engine::Current();
    Input::Reset();
}

void EventSystem::PointerDown(Vector2 p) {
    PointerState& s = Pointer();
    // A press that was never released is finished where it last was, so its handlers get their
    // release before the new press overwrites the state.
    if (s.pressed) PointerUp(s.last);
    s.data = PointerEventData{};
    s.data.position = p;
    s.data.pressPosition = p;
    s.last = p;
    s.pressed = true;
    Input::SetPointerPosition(p);
    Input::SetPointerButton(0, true);
    Input::SetPointerTouch(p, {}, Touch::Phase::Began);
    GameObject* hit = TopHit(p);
    s.enter = Handle<GameObject>(hit);
    s.rawPress = Handle<GameObject>(hit);
    Refresh(s);
    GameObject* downTarget = GetEventHandler<IPointerDownHandler>(hit);
    ExecuteOn<IPointerDownHandler>(downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(s.data); });
    GameObject* clickTarget = GetEventHandler<IPointerClickHandler>(hit);
    // An object that only handles clicks still becomes the press object. If a down handler is
    // found it takes precedence, and PointerUp clicks only when that same object is also the click
    // handler.
    s.press = Handle<GameObject>(downTarget ? downTarget : clickTarget);
    s.data.eligibleForClick = true;
    s.drag = Handle<GameObject>(GetEventHandler<IDragHandler>(hit));
    // Pressing where no interactable control is found clears the selection.
    SetSelectedGameObject(SelectableAt(hit));
    Refresh(s);
    ExecuteOn<IDragPressHandler>(
        s.data.pointerDrag, [&](IDragPressHandler& h) { h.OnDragPress(s.data); });
}

void EventSystem::PointerMove(Vector2 p) {
    PointerState& s = Pointer();
    s.data.delta = p - s.last;
    s.data.position = p;
    s.last = p;
    Input::SetPointerPosition(p);
    // Moves without a press only update the position, which keeps the next delta right.
    if (!s.pressed) return;
    Input::SetPointerTouch(p, s.data.delta, Touch::Phase::Moved);
    Refresh(s);
    if (!s.data.pointerDrag) return;
    if (!s.data.dragging) {
        Vector2 d = p - s.data.pressPosition;
        // Compares squares to avoid a root, measured from the press point so slow moves add up.
        // With threshold 10, an offset of (6, 8) gives 100 and starts the drag, while (6, 7) gives
        // 85 and waits.
        if (d.x * d.x + d.y * d.y < static_cast<float>(s.threshold) * s.threshold) return;
        // Once a drag begins, the press no longer clicks.
        if (s.data.pointerPress && s.data.pointerPress != s.data.pointerDrag) {
            // The pressed object gets its release now and is then forgotten. If it is also the
            // dragged object it stays pressed until PointerUp.
            ExecuteOn<IPointerUpHandler>(s.data.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(s.data); });
            s.press.reset();
        }
        s.data.eligibleForClick = false;
        Refresh(s);
        ExecuteOn<IBeginDragHandler>(s.data.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(s.data); });
        // Set after the call, so OnBeginDrag still sees dragging as false.
        s.data.dragging = true;
        Refresh(s);
    }
    // The move that begins a drag also sends its first OnDrag, whose delta covers that move alone.
    ExecuteOn<IDragHandler>(s.data.pointerDrag, [&](IDragHandler& h) { h.OnDrag(s.data); });
}

void EventSystem::PointerUp(Vector2 p) {
    PointerState& s = Pointer();
    if (!s.pressed) return;
    // A release at a new place counts as a move first, so a drag reaches the final point and may
    // even begin here.
    if (!(p == s.last)) PointerMove(p);
    s.data.delta = p - s.last;
    s.data.position = p;
    s.last = p;
    Input::SetPointerPosition(p);
    Input::SetPointerButton(0, false);
    Input::SetPointerTouch(p, s.data.delta, Touch::Phase::Ended);
    Refresh(s);
    ExecuteOn<IPointerUpHandler>(s.data.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(s.data); });
    // Ray-casts after OnPointerUp, so anything that handler showed or hid already counts.
    GameObject* clickHere = GetEventHandler<IPointerClickHandler>(TopHit(p));
    Refresh(s);
    if (s.data.pointerPress && s.data.pointerPress == clickHere && s.data.eligibleForClick) {
        ++s.data.clickCount;
        ExecuteOn<IPointerClickHandler>(s.data.pointerPress, [&](IPointerClickHandler& h) { h.OnPointerClick(s.data); });
    }
    Refresh(s);
    if (s.data.pointerDrag && s.data.dragging)
        ExecuteOn<IEndDragHandler>(s.data.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(s.data); });
    s.data.dragging = false;
    // Cleared last, so pointerPressed() stays true while the release handlers run.
    s.pressed = false;
    s.press.reset();
    s.drag.reset();
    s.rawPress.reset();
}

void EventSystem::Scroll(Vector2 p, Vector2 delta) {
    Input::SetPointerPosition(p);
    Input::AddWheelDelta(delta);
    // Uses its own event data, leaving that of a running press untouched.
    PointerEventData e;
    e.position = p;
    e.scrollDelta = delta;
    e.pointerEnter = TopHit(p);
    GameObject* target = GetEventHandler<IScrollHandler>(e.pointerEnter);
    ExecuteOn<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(e); });
}

GameObject* EventSystem::currentSelectedGameObject() {
    return Pointer().selected.get();
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    PointerState& s = Pointer();
    GameObject* old = s.selected.get();
    if (old == go) return;
    // Stored before either field is told, so code run by the notifications already sees the new
    // selection. The old field hears first.
    s.selected = Handle<GameObject>(go);
    // The fields' edit events run scripts; one that fails must not cut the press short.
    auto notify = [](GameObject* target, bool selected) {
        if (!target) return;
        if (auto* field = target->GetComponent<InputField>()) {
            try {
                field->OnSelectionChanged(selected);
            } catch (...) {
                ReportHandlerError(std::current_exception());
            }
        }
    };
    notify(old, false);
    notify(go, true);
}

namespace {
// Answers null for a field that is inactive or not interactable, so typing into it is dropped even
// while it stays selected.
InputField* SelectedField() {
    GameObject* go = EventSystem::currentSelectedGameObject();
    if (!go || !go->activeInHierarchy()) return nullptr;
    auto* field = go->GetComponent<InputField>();
    return field && field->IsInteractable() ? field : nullptr;
}
}  // namespace

void EventSystem::TypeText(const std::string& utf8) {
    if (InputField* field = SelectedField()) field->Type(utf8);
}

void EventSystem::SendEditKey(int keyCode) {
    InputField* field = SelectedField();
    if (!field) return;
    switch (static_cast<KeyCode>(keyCode)) {
        case KeyCode::Backspace: field->Backspace(); break;
        case KeyCode::Delete: field->DeleteForward(); break;
        case KeyCode::LeftArrow: field->MoveCaret(-1); break;
        case KeyCode::RightArrow: field->MoveCaret(1); break;
        case KeyCode::UpArrow:
        // A step of 1048576 places, longer than any usual text, is how the caret is sent to the
        // start; End uses the same step forwards.
        case KeyCode::Home: field->MoveCaret(-1 << 20); break;
        case KeyCode::DownArrow:
        case KeyCode::End: field->MoveCaret(1 << 20); break;
        case KeyCode::Return:
            // A single-line field ends its edit on Enter and gives up the keyboard.
            SetSelectedGameObject(nullptr);
            // Works on the pointer fetched above, as the selection is already empty here.
            field->EndEdit();
            break;
        default: break;
    }
}

// Press and release share one point, so no move is sent in between.
void EventSystem::Click(Vector2 p) {
    PointerDown(p);
    PointerUp(p);
}

void EventSystem::Drag(Vector2 from, Vector2 to, int steps) {
    PointerDown(from);
    // At least one step, which also avoids dividing by zero. From x 0 to 100 in 4 steps the moves
    // go to 25, 50, 75 and 100.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;
        PointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    PointerUp(to);
}

}  // namespace vanto::ui
