#pragma once
// The pump of the game-server client: a component on its own persistent scene object "Socket" whose
// fixed-rate update brings received packages and state changes onto the main thread, and that pumps
// once in every frame that has no fixed step.
#include <memory>

#include "vanto/core/Object.h"
#include "zelua/gameserver/PumpCore.h"

namespace zelua::gameserver {

class TranspotUpdate : public vanto::Behaviour {
  public:
    using STATE = PumpState;

    // Creates the scene object "Socket" (kept across scene loads) with the component, state NONE.
    static std::shared_ptr<PumpCore> Init();

    const std::shared_ptr<PumpCore>& core() const { return m_core; }

  protected:
    void FixedUpdate() override;
    // Frames without a fixed step pump here, so whatever arrived before a frame began is handled in it.
    void Update() override;

  private:
    void Pump();

    std::shared_ptr<PumpCore> m_core = std::make_shared<PumpCore>();
    int m_nPumpedFrame = -1;
};

}  // namespace zelua::gameserver
