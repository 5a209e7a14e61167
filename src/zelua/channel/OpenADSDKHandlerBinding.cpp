/*
 * Binds OpenADSDKHandler as a Behaviour without members of its own and registers a component
 * factory for the same type.
 */
#include "zelua/channel/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "zelua/channel/OpenADSDKHandler.h"

namespace zelua::channel {

void BindOpenADSDKHandler(vanto::script::Registry& reg) {
    reg.Class<App::Mobsdk::OpenADSDKHandler, vanto::Behaviour>("App.Mobsdk.OpenADSDKHandler");
    vanto::scriptengine::AddComponentFactory<App::Mobsdk::OpenADSDKHandler>();
}

}  // namespace zelua::channel
