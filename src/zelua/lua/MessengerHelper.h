#pragma once
// The component that clears the relay's event table at every scene load.
#include "vanto/core/Object.h"

namespace zelua::lua {

// Lives on the persistent scene object "MessengerHelper".
class MessengerHelper : public vanto::Behaviour {
  protected:
    void Awake() override;
    void OnLevelWasLoaded(int level) override;
};

}  // namespace zelua::lua
