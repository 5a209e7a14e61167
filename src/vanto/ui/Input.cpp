/*
 * Keeps pointer, touch and key state in three static stores and answers per-frame questions from
 * it. The setters record the new state along with the frame it changed in, and the queries compare
 * that stamp with Time::frameCount(), so no end-of-frame call has to clear anything. Each store
 * remembers the engine it was filled under and starts afresh when another engine is current.
 */
#include "vanto/ui/Input.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "vanto/core/Engine.h"

namespace vanto::ui {

namespace {

// The pointer as Input reports it.
struct PointerInput {
    const Engine* engine = nullptr;
    Vector2 position;
    bool held[3] = {false, false, false};
    // -1 stands for no press so far; the stamps are only tested for equality with the current
    // frame.
    int downFrame[3] = {-1, -1, -1};
    int upFrame[3] = {-1, -1, -1};
    Vector2 wheel;
    int wheelFrame = -1;
};
PointerInput& PointerInputState() {
    static PointerInput s;
    if (s.engine != Engine::Current()) s = PointerInput{Engine::Current()};
    return s;
}
// Guards the three-element arrays: setters ignore other button numbers and queries answer false
// for them.
bool ValidButton(int b) {
    return b >= 0 && b < 3;
}

// The touches as last set, with the frame each one last changed in.
struct TouchState {
    const Engine* engine = nullptr;
    std::vector<Touch> touches;
    // Runs parallel to touches: entry i is the stamp of touches[i], so both must be resized and
    // compacted together.
    std::vector<int> frames;
};

TouchState& TouchStore() {
    static TouchState s;
    if (s.engine != Engine::Current()) s = TouchState{Engine::Current(), {}, {}};
    return s;
}

// Drops touches that ended in an earlier frame and lets the others that have not changed since then
// stand still.
std::vector<Touch>& Touches() {
    TouchState& s = TouchStore();
    const int now = Time::frameCount();
    size_t keep = 0;
    // Compacts in place. With A Ended and B Moved in frame 4, a call in frame 5 skips A and moves
    // B to slot 0 as Stationary with no delta.
    for (size_t i = 0; i < s.touches.size(); ++i) {
        Touch t = s.touches[i];
        int frame = s.frames[i];
        if (frame < now) {
            if (t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled) continue;
            t.phase = Touch::Phase::Stationary;
            t.deltaPosition = {};
            // The new stamp keeps further calls in this frame from ageing the touch again.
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
    TouchState& s = TouchStore();
    s.touches = std::move(touches);
    // Every touch gets the current frame, including those the caller did not change.
    s.frames.assign(s.touches.size(), Time::frameCount());
}

}  // namespace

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
    return PointerInputState().position;
}

bool Input::GetPointerButton(int b) {
    if (!ValidButton(b)) return false;
    const PointerInput& s = PointerInputState();
    // The stamp makes a press and release within one frame still read as held for that frame.
    return s.held[b] || s.downFrame[b] == Time::frameCount();
}

bool Input::GetPointerButtonDown(int b) {
    return ValidButton(b) && PointerInputState().downFrame[b] == Time::frameCount();
}

bool Input::GetPointerButtonUp(int b) {
    return ValidButton(b) && PointerInputState().upFrame[b] == Time::frameCount();
}

Vector2 Input::wheelDelta() {
    const PointerInput& s = PointerInputState();
    return s.wheelFrame == Time::frameCount() ? s.wheel : Vector2{};
}

void Input::SetPointerPosition(Vector2 p) {
    PointerInputState().position = p;
}

void Input::SetPointerButton(int b, bool down) {
    if (!ValidButton(b)) return;
    PointerInput& s = PointerInputState();
    // A repeated state must not renew the stamp, or a button held down would read as newly
    // pressed.
    if (s.held[b] == down) return;
    s.held[b] = down;
    (down ? s.downFrame[b] : s.upFrame[b]) = Time::frameCount();
}

void Input::AddWheelDelta(Vector2 steps) {
    PointerInput& s = PointerInputState();
    const int now = Time::frameCount();
    // The first steps of a frame discard the older sum. Steps of 1 and 2 in frame 7 read as 3, and
    // as zero in frame 8.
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
Keys& KeyStates() {
    static Keys k;
    if (k.engine != Engine::Current()) k = Keys{Engine::Current(), {}};
    return k;
}
// Looks up without creating an entry, so a key that was never set gives null and the queries
// answer false.
const KeyState* Find(KeyCode key) {
    auto& m = KeyStates().keys;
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
    KeyState& k = KeyStates().keys[static_cast<int>(key)];
    if (down == k.held) return;  // key repeat
    k.held = down;
    (down ? k.downFrame : k.upFrame) = Time::frameCount();
}

void Input::SetPointerTouch(Vector2 position, Vector2 delta, Touch::Phase phase) {
    // Touches() has already dropped finished touches and zeroed older deltas, so the sum below
    // covers this frame alone.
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

// Clears touches and pointer only; key states live in their own store and stay.
void Input::Reset() {
    StoreTouches({});
    PointerInputState() = PointerInput{Engine::Current()};
}

}  // namespace vanto::ui
