#pragma once
// The UI event system: one pointer (touch 0), ray-cast against the graphics of the canvases, and the
// pointer events delivered to the components that handle them.
//
// Press → the topmost graphic under the pointer that is a ray-cast target (and passes the ray-cast
// filters of its object and its parents) gets down; the first object up from it with a click
// handler is the click target and the first with a drag handler the drag target. A move farther than
// `pixelDragThreshold` from the press begins a drag; release ends it, or clicks when no drag began and
// the pointer is still over the click target. Events go to every component of the target object that
// handles them. All of it runs at once on the calling (main) thread.
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "vanto/core/Math.h"
#include "vanto/core/Object.h"

namespace vanto::ui {

class Graphic;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 delta;          // since the previous pointer event
    Vector2 pressPosition;
    Vector2 scrollDelta;    // wheel steps of a scroll event (x right, y away from the user)
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
    GameObject* pointerEnter = nullptr;      // topmost ray-cast hit
    GameObject* pointerPress = nullptr;      // click target of the press
    GameObject* rawPointerPress = nullptr;   // hit of the press
    GameObject* pointerDrag = nullptr;       // drag target
    // Overlay canvases need no camera; the field is kept for the event handlers' signatures.
    const void* pressEventCamera = nullptr;
    bool used = false;
    void Use() { used = true; }
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IDragPressHandler {
  public:
    virtual ~IDragPressHandler() = default;
    virtual void OnDragPress(PointerEventData& e) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

class IScrollHandler {
  public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};

// A component that refines the ray-cast of the graphics on its object and below it.
class IRaycastFilter {
  public:
    virtual ~IRaycastFilter() = default;
    virtual bool IsHitAt(Vector2 screenPoint) const = 0;
};

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    int depth = 0;  // draw order: higher is on top
};

// Writes a handler's error to the engine log.
void ReportHandlerError(std::exception_ptr error);

// Calls `fn` on every component of `go` that implements H; returns whether there was one. A handler
// that throws is reported and the others still run: a script error in a click must not leave the
// pointer half pressed, or the next press would replay it.
template <class H, class F>
bool ExecuteOn(GameObject* go, F&& fn) {
    if (!go || go->IsDestroyed() || !go->activeInHierarchy()) return false;
    bool any = false;
    for (Component* c : go->components()) {
        if (auto* h = dynamic_cast<H*>(c)) {
            if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
            try {
                fn(*h);
            } catch (...) {
                ReportHandlerError(std::current_exception());
            }
            any = true;
        }
    }
    return any;
}

// The first object from `go` up the hierarchy with an enabled handler of kind H, or null.
template <class H>
GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        for (Component* c : t->gameObject()->components()) {
            if (!dynamic_cast<H*>(c)) continue;
            if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
            return t->gameObject();
        }
    }
    return nullptr;
}

// Screen and rectangle coordinates for overlay canvases (world units are screen pixels).
class RectGeometry {
  public:
    // The point in the rectangle's local space (pivot at the origin); false when the rectangle has a
    // zero scale.
    static bool ScreenToLocalPoint(const RectTransform* rect, Vector2 screenPoint,
                                   const void* camera, Vector2& localPoint);
    static bool ContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint);
    // The rectangle in screen pixels.
    static Rect ScreenRect(const RectTransform* rect);
    // Where the transform's pivot lies in world space, placing each rectangle by its anchors within
    // its parent's rectangle (anchored position relative to the anchors' reference point). Plain
    // transforms and roots are placed by their local position.
    static Vector3 WorldPosition(const Transform* t);
};

class EventSystem {
  public:
    static int pixelDragThreshold();
    static void set_pixelDragThreshold(int px);

    // Every ray-cast target under the point, topmost first.
    static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);

    // The simulated pointer, which is also touch 0 of Input.
    static void PointerDown(Vector2 screenPoint);
    static void PointerMove(Vector2 screenPoint);
    static void PointerUp(Vector2 screenPoint);
    // A wheel turned over the point: the first object up from the topmost hit with a scroll handler
    // gets it. `delta` is in wheel steps.
    static void Scroll(Vector2 screenPoint, Vector2 delta);
    // Down and up at one point.
    static void Click(Vector2 screenPoint);
    // Down at `from`, `steps` moves to `to`, up at `to`.
    static void Drag(Vector2 from, Vector2 to, int steps = 4);
    static bool pointerPressed();

    // The selected object: a press selects the first object up from the hit that holds an
    // interactable control, and clears the selection when there is none. Keyboard input goes to the selected input field.
    static GameObject* currentSelectedGameObject();
    static void SetSelectedGameObject(GameObject* go);
    // Text typed on a keyboard (UTF-8, composed input included) and editing keys, for the selected
    // input field; without one they do nothing.
    static void TypeText(const std::string& utf8);
    static void SendEditKey(int keyCode);

    // Drops the pointer state (a new engine, a test).
    static void Reset();
};

// Key numbering as the usual engine's key codes (scripts compare them as integers). On a phone the
// back key reads as Escape.
enum class KeyCode {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha9 = 57,
    A = 97,
    Z = 122,
    Delete = 127,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    Home = 278,
    End = 279,
    F1 = 282,
    F12 = 293,
};

struct Touch {
    enum class Phase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // movement since the previous update of the touch
    Phase phase = Phase::Began;
};

// Input state for games that read it directly, outside the UI's events. Each frame's changes (a
// button pressed or released, a touch begun or ended, the wheel turned) read as such for the rest of
// that frame. The event system's pointer feeds button 0, the pointer position and touch 0, so the
// window, the player's clicks and scripted pointer calls all show here.
class Input {
  public:
    // Touches in finger order. A touch that ended shows with phase Ended for the rest of its frame;
    // one that did not move since an earlier frame reads as Stationary.
    static int touchCount();
    // Throws std::out_of_range for an index past touchCount.
    static Touch GetTouch(int index);
    static void SetTouches(std::vector<Touch> touches);

    // Where the pointer (the mouse, or the finger driving the pointer) was last seen, in screen pixels
    // from the bottom left, pressed or not.
    static Vector2 pointerPosition();
    // Pointer buttons: 0 the primary (left) button, 1 the secondary (right), 2 the middle one. Held
    // now, or went down or up in this frame.
    static bool GetPointerButton(int button);
    static bool GetPointerButtonDown(int button);
    static bool GetPointerButtonUp(int button);
    // Wheel steps turned in this frame (x right, y away from the user).
    static Vector2 wheelDelta();

    static void SetPointerPosition(Vector2 screenPoint);
    static void SetPointerButton(int button, bool down);
    static void AddWheelDelta(Vector2 steps);

    // Key state: held now, went down or up in this frame.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // A key went down or up (the window, a test); it reads as down or up for the rest of this frame.
    static void SetKey(KeyCode key, bool down);
};

}  // namespace vanto::ui
