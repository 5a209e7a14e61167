/*
 * Offsets a camera's viewport while a shake runs and resets it at the end. OnShakeTime loads the
 * oscillator and turns the class switch on; Update then asks Advance for one step per frame and
 * applies it. Viewport writes go through Camera(), so a shake without a camera still runs down and
 * ends.
 */
#include "zelua/ui/ScreenShake.h"

namespace App::UI {

ScreenShake* ScreenShake::GetScreenShake(vanto::Transform* transform) {
    if (vanto::Object::IsNull(transform)) return nullptr;
    auto* go = transform->gameObject();
    if (auto* s = go->GetComponent<ScreenShake>()) return s;
    return go->AddComponent<ScreenShake>();
}

IViewportCamera* ScreenShake::Camera() {
    if (!cam) return nullptr;
    // A camera that is an engine component counts as gone once that component is destroyed.
    if (auto* c = dynamic_cast<vanto::Component*>(cam)) {
        // `cam` is public and can be reassigned, so the handle is brought into line before it is
        // tested.
        if (camHandle_.get() != c) camHandle_ = c;
        if (!camHandle_) {
            cam = nullptr;
            return nullptr;
        }
    }
    return cam;
}

void ScreenShake::Start() {
    // A camera assigned before the start wins over the search.
    if (cam) return;
    for (auto* c : gameObject()->components()) {
        if (auto* v = dynamic_cast<IViewportCamera*>(c)) {
            cam = v;
            break;
        }
    }
}

void ScreenShake::OnShakeTime(float time, float x, float y) {
    bIsshakeCamera = true;
    Begin(time, x, y);
    if (auto* c = Camera()) c->set_rect({x, y, 1, 1});
}

void ScreenShake::Update() {
    float k = 0;
    switch (Advance(bIsshakeCamera, k)) {
        case Step::Idle: break;
        case Step::Moved:
            if (auto* c = Camera()) c->set_rect({k * nShakeX, k * nShakeY, 1, 1});
            break;
        case Step::Ended:
            if (auto* c = Camera()) c->set_rect({0, 0, 1, 1});
            bIsshakeCamera = false;
            break;
    }
}

}  // namespace App::UI
