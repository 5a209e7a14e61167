/*
 * Creates the pump's scene object and steps its core, which is shared with the client and outlives
 * the component.
 */
#include "zelua/gameserver/TranspotUpdate.h"

#include "vanto/core/Engine.h"

namespace zelua::gameserver {

std::shared_ptr<PumpCore> TranspotUpdate::Init() {
    vanto::GameObject* go = vanto::GameObject::Create("Socket");
    vanto::Object::DontDestroyOnLoad(go);
    return go->AddComponent<TranspotUpdate>()->core();
}

void TranspotUpdate::FixedUpdate() {
    Pump();
}

void TranspotUpdate::Update() {
    // Two fixed steps in one frame pump twice; this then adds no third.
    if (m_nPumpedFrame != vanto::Time::frameCount()) Pump();
}

void TranspotUpdate::Pump() {
    m_nPumpedFrame = vanto::Time::frameCount();
    if (!m_core->Step()) vanto::Object::Destroy(gameObject());
}

}  // namespace zelua::gameserver
