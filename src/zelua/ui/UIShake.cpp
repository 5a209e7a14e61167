/*
 * Moves an element by the factor its base oscillator yields each frame: OnShakeTime turns the
 * switch on and begins the swing, Update applies it, and the position saved in Start comes back at
 * the end.
 */
#include "zelua/ui/UIShake.h"

namespace App::UI {

UIShake* UIShake::GetUIShare(vanto::Transform* transform) {
    if (vanto::Object::IsNull(transform)) return nullptr;
    auto* go = transform->gameObject();
    if (auto* s = go->GetComponent<UIShake>()) return s;
    return go->AddComponent<UIShake>();
}

void UIShake::Start() { tInitPos = transform()->localPosition(); }

void UIShake::OnShakeTime(float time, float x, float y) {
    bIsshakeUI = true;
    Begin(time, x, y);
    transform()->set_localPosition({x, y, 0});
}

void UIShake::ShowShakeUI(bool flag) {
    bIsshakeUI = flag;
    if (!flag) transform()->set_localPosition(tInitPos);
}

void UIShake::Update() {
    float k = 0;
    switch (Advance(bIsshakeUI, k)) {
        case Step::Idle: break;
        case Step::Moved: transform()->set_localPosition({k * nShakeX, k * nShakeY, 0}); break;
        case Step::Ended:
            transform()->set_localPosition(tInitPos);
            // The switch is static, so clearing it reaches the next Update of every instance.
            bIsshakeUI = false;
            break;
    }
}

}  // namespace App::UI
