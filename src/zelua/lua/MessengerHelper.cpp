/*
 * Outlives scene loads and uses each one to drop the relay's non-permanent events.
 */
#include "zelua/lua/MessengerHelper.h"

#include "zelua/lua/Messenger.h"

namespace zelua::lua {

void MessengerHelper::Awake() {
    vanto::Object::DontDestroyOnLoad(gameObject());
}

void MessengerHelper::OnLevelWasLoaded(int) {
    Messenger::Cleanup();
}

}  // namespace zelua::lua
