/*
 * Makes IOSIAPExample available to scripts as a Behaviour, with its callback field, its two result
 * methods and the MD5 helper.
 */
#include "zelua/channel/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "zelua/channel/IOSIAPExample.h"

namespace zelua::channel {

void BindIOSIAPExample(vanto::script::Registry& reg) {
    reg.Class<IOSIAPExample, vanto::Behaviour>("IOSIAPExample")
        .Field("OnSucessCall", &IOSIAPExample::OnSucessCall)
        .Method("SetCallBack", &IOSIAPExample::SetCallBack, {"function"})
        .Method("OnSucess", &IOSIAPExample::OnSucess, {"text"})
        .Method("OnFailed", &IOSIAPExample::OnFailed, {"text"})
        .StaticFunction("GetMD5Hash", &IOSIAPExample::GetMD5Hash, {"input"});
    // The class entry above only describes the members; the component factory is a separate
    // registration for the same type.
    vanto::scriptengine::AddComponentFactory<IOSIAPExample>();
}

}  // namespace zelua::channel
