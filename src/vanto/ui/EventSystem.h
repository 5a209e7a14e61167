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
#include "vanto/ui/PointerEventData.h"
#include "vanto/ui/PointerHandlers.h"
// Rectangle geometry and the input state were long declared here; many files still include this for them.
#include "vanto/ui/Input.h"
#include "vanto/ui/RectGeometry.h"

namespace vanto::ui {

class Graphic;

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

}  // namespace vanto::ui
