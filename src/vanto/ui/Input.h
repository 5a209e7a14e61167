#pragma once
#include <vector>

#include "vanto/core/Math.h"

namespace vanto::ui {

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
    // Throws std::out_of_range for an index past touchCount: asking for it is the caller's mistake,
    // and a script sees it as a Lua error.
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

    // The event system's pointer as touch 0 (other fingers, set by the window, stay as they are).
    static void SetPointerTouch(Vector2 position, Vector2 delta, Touch::Phase phase);
    // Drops the touches and the pointer's state (a new engine, a test).
    static void Reset();
};

}  // namespace vanto::ui
