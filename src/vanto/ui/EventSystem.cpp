#include "vanto/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "vanto/core/Engine.h"
#include "vanto/core/Log.h"
#include "vanto/ui/Canvas.h"
#include "vanto/ui/Graphic.h"
#include "vanto/ui/GroupFade.h"
#include "vanto/ui/InputField.h"
#include "vanto/ui/UIDrawOrder.h"

namespace vanto::ui {

void ReportHandlerError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& ex) {
        Debug::LogException(ex);
    } catch (...) {
        Debug::LogException("unknown exception in a pointer event handler");
    }
}

// ---- RectGeometry ----

Vector3 RectGeometry::WorldPosition(const Transform* t) {
    if (!t) return {};
    const Transform* parent = t->parent();
    if (!parent) return t->localPosition();
    Vector3 pp = WorldPosition(parent);
    Vector3 ps = parent->lossyScale();
    Vector3 local = t->localPosition();
    auto* rt = dynamic_cast<const RectTransform*>(t);
    auto* prt = dynamic_cast<const RectTransform*>(parent);
    if (rt && prt) {
        Rect pr = prt->rect();
        Vector2 amin = rt->anchorMin(), amax = rt->anchorMax(), pivot = rt->pivot();
        // Offset of the anchors' reference point from the parent's pivot; zero for centred anchors
        // in a centred parent.
        local.x += pr.x + pr.width * (amin.x + (amax.x - amin.x) * pivot.x);
        local.y += pr.y + pr.height * (amin.y + (amax.y - amin.y) * pivot.y);
    }
    return {pp.x + local.x * ps.x, pp.y + local.y * ps.y, pp.z + local.z * ps.z};
}

Rect RectGeometry::ScreenRect(const RectTransform* rect) {
    if (!rect) return {};
    Rect r = rect->rect();
    Vector3 p = WorldPosition(rect);
    Vector3 s = rect->lossyScale();
    Rect out{p.x + r.x * s.x, p.y + r.y * s.y, r.width * s.x, r.height * s.y};
    if (out.width < 0) {
        out.x += out.width;
        out.width = -out.width;
    }
    if (out.height < 0) {
        out.y += out.height;
        out.height = -out.height;
    }
    return out;
}

bool RectGeometry::ScreenToLocalPoint(const RectTransform* rect, Vector2 screenPoint,
                                      const void*, Vector2& localPoint) {
    if (!rect) return false;
    Vector3 p = WorldPosition(rect);
    Vector3 s = rect->lossyScale();
    if (s.x == 0 || s.y == 0) return false;
    localPoint = {(screenPoint.x - p.x) / s.x, (screenPoint.y - p.y) / s.y};
    return true;
}

bool RectGeometry::ContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint) {
    Rect r = ScreenRect(rect);
    return screenPoint.x >= r.xMin() && screenPoint.x <= r.xMax() && screenPoint.y >= r.yMin() &&
           screenPoint.y <= r.yMax();
}

namespace {

// The pointer as Input reports it.
struct PointerInput {
    const Engine* engine = nullptr;
    Vector2 position;
    bool held[3] = {false, false, false};
    int downFrame[3] = {-1, -1, -1};
    int upFrame[3] = {-1, -1, -1};
    Vector2 wheel;
    int wheelFrame = -1;
};
PointerInput& PI() {
    static PointerInput s;
    if (s.engine != Engine::Current()) s = PointerInput{Engine::Current()};
    return s;
}
bool ValidButton(int b) {
    return b >= 0 && b < 3;
}
}  // namespace

// ---- ray-cast ----

namespace {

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

struct PointerState {
    const Engine* engine = nullptr;
    PointerEventData data;
    bool pressed = false;
    Vector2 last;
    Handle<GameObject> press, rawPress, drag, enter, selected;
    int threshold = 10;
};

PointerState& P() {
    static PointerState s;
    if (s.engine != Engine::Current()) {
        int threshold = s.threshold;
        s = PointerState{};
        s.threshold = threshold;
        s.engine = Engine::Current();
    }
    return s;
}

// The touches as last set, with the frame each one last changed in.
struct TouchState {
    const Engine* engine = nullptr;
    std::vector<Touch> touches;
    std::vector<int> frames;
};

TouchState& TS() {
    static TouchState s;
    if (s.engine != Engine::Current()) s = TouchState{Engine::Current(), {}, {}};
    return s;
}

// Drops touches that ended in an earlier frame and lets the others that have not changed since then
// stand still.
std::vector<Touch>& Touches() {
    TouchState& s = TS();
    const int now = Time::frameCount();
    size_t keep = 0;
    for (size_t i = 0; i < s.touches.size(); ++i) {
        Touch t = s.touches[i];
        int frame = s.frames[i];
        if (frame < now) {
            if (t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled) continue;
            t.phase = Touch::Phase::Stationary;
            t.deltaPosition = {};
            frame = now;
        }
        s.touches[keep] = t;
        s.frames[keep] = frame;
        ++keep;
    }
    s.touches.resize(keep);
    s.frames.resize(keep);
    return s.touches;
}

void StoreTouches(std::vector<Touch> touches) {
    TouchState& s = TS();
    s.touches = std::move(touches);
    s.frames.assign(s.touches.size(), Time::frameCount());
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

// The event system's pointer is touch 0; other fingers (set by the window) stay as they are.
void SetTouch(Vector2 position, Vector2 delta, Touch::Phase phase) {
    std::vector<Touch> touches = Touches();
    auto it = std::find_if(touches.begin(), touches.end(), [](const Touch& t) { return t.fingerId == 0; });
    Touch t{0, position, delta, phase};
    if (it == touches.end()) {
        touches.insert(touches.begin(), t);
    } else {
        // Moves within one frame add up; a touch that began this frame stays Began until it ends.
        if (phase == Touch::Phase::Moved) {
            t.deltaPosition = it->deltaPosition + delta;
            if (it->phase == Touch::Phase::Began) t.phase = Touch::Phase::Began;
        }
        *it = t;
    }
    StoreTouches(std::move(touches));
}

}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 p) {
    Canvas::ForceUpdateCanvases();
    std::vector<RaycastResult> out;
    auto order = CollectDrawOrder();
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
    return P().threshold;
}

void EventSystem::set_pixelDragThreshold(int px) {
    P().threshold = std::max(0, px);
}

bool EventSystem::pointerPressed() {
    return P().pressed;
}

void EventSystem::Reset() {
    PointerState& s = P();
    int threshold = s.threshold;
    s = PointerState{};
    s.threshold = threshold;
    s.engine = Engine::Current();
    StoreTouches({});
    PI() = PointerInput{Engine::Current()};
}

void EventSystem::PointerDown(Vector2 p) {
    PointerState& s = P();
    if (s.pressed) PointerUp(s.last);
    s.data = PointerEventData{};
    s.data.position = p;
    s.data.pressPosition = p;
    s.last = p;
    s.pressed = true;
    Input::SetPointerPosition(p);
    Input::SetPointerButton(0, true);
    SetTouch(p, {}, Touch::Phase::Began);
    GameObject* hit = TopHit(p);
    s.enter = Handle<GameObject>(hit);
    s.rawPress = Handle<GameObject>(hit);
    Refresh(s);
    GameObject* downTarget = GetEventHandler<IPointerDownHandler>(hit);
    ExecuteOn<IPointerDownHandler>(downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(s.data); });
    GameObject* clickTarget = GetEventHandler<IPointerClickHandler>(hit);
    s.press = Handle<GameObject>(downTarget ? downTarget : clickTarget);
    s.data.eligibleForClick = true;
    s.drag = Handle<GameObject>(GetEventHandler<IDragHandler>(hit));
    SetSelectedGameObject(SelectableAt(hit));
    Refresh(s);
    ExecuteOn<IDragPressHandler>(
        s.data.pointerDrag, [&](IDragPressHandler& h) { h.OnDragPress(s.data); });
}

void EventSystem::PointerMove(Vector2 p) {
    PointerState& s = P();
    s.data.delta = p - s.last;
    s.data.position = p;
    s.last = p;
    Input::SetPointerPosition(p);
    if (!s.pressed) return;
    SetTouch(p, s.data.delta, Touch::Phase::Moved);
    Refresh(s);
    if (!s.data.pointerDrag) return;
    if (!s.data.dragging) {
        Vector2 d = p - s.data.pressPosition;
        if (d.x * d.x + d.y * d.y < static_cast<float>(s.threshold) * s.threshold) return;
        // Once a drag begins, the press no longer clicks.
        if (s.data.pointerPress && s.data.pointerPress != s.data.pointerDrag) {
            ExecuteOn<IPointerUpHandler>(s.data.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(s.data); });
            s.press.reset();
        }
        s.data.eligibleForClick = false;
        Refresh(s);
        ExecuteOn<IBeginDragHandler>(s.data.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(s.data); });
        s.data.dragging = true;
        Refresh(s);
    }
    ExecuteOn<IDragHandler>(s.data.pointerDrag, [&](IDragHandler& h) { h.OnDrag(s.data); });
}

void EventSystem::PointerUp(Vector2 p) {
    PointerState& s = P();
    if (!s.pressed) return;
    if (!(p == s.last)) PointerMove(p);
    s.data.delta = p - s.last;
    s.data.position = p;
    s.last = p;
    Input::SetPointerPosition(p);
    Input::SetPointerButton(0, false);
    SetTouch(p, s.data.delta, Touch::Phase::Ended);
    Refresh(s);
    ExecuteOn<IPointerUpHandler>(s.data.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(s.data); });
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
    s.pressed = false;
    s.press.reset();
    s.drag.reset();
    s.rawPress.reset();
}

void EventSystem::Scroll(Vector2 p, Vector2 delta) {
    Input::SetPointerPosition(p);
    Input::AddWheelDelta(delta);
    PointerEventData e;
    e.position = p;
    e.scrollDelta = delta;
    e.pointerEnter = TopHit(p);
    GameObject* target = GetEventHandler<IScrollHandler>(e.pointerEnter);
    ExecuteOn<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(e); });
}

GameObject* EventSystem::currentSelectedGameObject() {
    return P().selected.get();
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    PointerState& s = P();
    GameObject* old = s.selected.get();
    if (old == go) return;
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
        case KeyCode::Home: field->MoveCaret(-1 << 20); break;
        case KeyCode::DownArrow:
        case KeyCode::End: field->MoveCaret(1 << 20); break;
        case KeyCode::Return:
            // A single-line field ends its edit on Enter and gives up the keyboard.
            SetSelectedGameObject(nullptr);
            field->EndEdit();
            break;
        default: break;
    }
}

void EventSystem::Click(Vector2 p) {
    PointerDown(p);
    PointerUp(p);
}

void EventSystem::Drag(Vector2 from, Vector2 to, int steps) {
    PointerDown(from);
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;
        PointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    PointerUp(to);
}

// ---- Input ----

int Input::touchCount() {
    return static_cast<int>(Touches().size());
}

Touch Input::GetTouch(int index) {
    auto& t = Touches();
    if (index < 0 || index >= static_cast<int>(t.size())) throw std::out_of_range("Index out of bounds.");
    return t[index];
}

void Input::SetTouches(std::vector<Touch> touches) {
    StoreTouches(std::move(touches));
}

Vector2 Input::pointerPosition() {
    return PI().position;
}

bool Input::GetPointerButton(int b) {
    if (!ValidButton(b)) return false;
    const PointerInput& s = PI();
    return s.held[b] || s.downFrame[b] == Time::frameCount();
}

bool Input::GetPointerButtonDown(int b) {
    return ValidButton(b) && PI().downFrame[b] == Time::frameCount();
}

bool Input::GetPointerButtonUp(int b) {
    return ValidButton(b) && PI().upFrame[b] == Time::frameCount();
}

Vector2 Input::wheelDelta() {
    const PointerInput& s = PI();
    return s.wheelFrame == Time::frameCount() ? s.wheel : Vector2{};
}

void Input::SetPointerPosition(Vector2 p) {
    PI().position = p;
}

void Input::SetPointerButton(int b, bool down) {
    if (!ValidButton(b)) return;
    PointerInput& s = PI();
    if (s.held[b] == down) return;
    s.held[b] = down;
    (down ? s.downFrame[b] : s.upFrame[b]) = Time::frameCount();
}

void Input::AddWheelDelta(Vector2 steps) {
    PointerInput& s = PI();
    const int now = Time::frameCount();
    if (s.wheelFrame != now) s.wheel = {};
    s.wheel = s.wheel + steps;
    s.wheelFrame = now;
}

namespace {
struct KeyState {
    bool held = false;
    int downFrame = -1;
    int upFrame = -1;
};
struct Keys {
    const Engine* engine = nullptr;
    std::unordered_map<int, KeyState> keys;
};
Keys& K() {
    static Keys k;
    if (k.engine != Engine::Current()) k = Keys{Engine::Current(), {}};
    return k;
}
const KeyState* Find(KeyCode key) {
    auto& m = K().keys;
    auto it = m.find(static_cast<int>(key));
    return it == m.end() ? nullptr : &it->second;
}
}  // namespace

bool Input::GetKey(KeyCode key) {
    const KeyState* k = Find(key);
    return k && (k->held || k->downFrame == Time::frameCount());
}

bool Input::GetKeyDown(KeyCode key) {
    const KeyState* k = Find(key);
    return k && k->downFrame == Time::frameCount();
}

bool Input::GetKeyUp(KeyCode key) {
    const KeyState* k = Find(key);
    return k && k->upFrame == Time::frameCount();
}

void Input::SetKey(KeyCode key, bool down) {
    KeyState& k = K().keys[static_cast<int>(key)];
    if (down == k.held) return;  // key repeat
    k.held = down;
    (down ? k.downFrame : k.upFrame) = Time::frameCount();
}

}  // namespace vanto::ui
