#include "zelua/net/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/net/SimpleHttp.h"

namespace zelua::net {

using vanto::script::Self;

void BindHttpBodyHandler(vanto::script::Registry& reg) {
    reg.Class<HttpBodyHandler>("HttpBodyHandler")
        .Property("text", &HttpBodyHandler::text)
        .Property("data", [](Self<const HttpBodyHandler> h) { return h->data(); });
}

}  // namespace zelua::net
