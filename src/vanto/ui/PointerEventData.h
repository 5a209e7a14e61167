#pragma once
#include "vanto/core/Math.h"

namespace vanto {
class GameObject;
}

namespace vanto::ui {

// What a pointer event handler is told about the pointer and the objects of its press.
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

}  // namespace vanto::ui
