/*
 * Lets scripts read the address, progress and result of a WebFetch through properties that have
 * getters only.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/web/WebFetch.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;

void BindWebFetch(Registry& reg) {
    // No constructor or static function is registered here. responseCode is cast to int64_t so
    // that scripts get one fixed integer type.
    reg.Class<WebFetch>("VantoEngine.WebFetch")
        .Property("url", [](Self<const WebFetch> w) { return w->url(); })
        .Property("text", &WebFetch::text)
        .Property("bytes", [](Self<const WebFetch> w) { return w->bytes(); })
        .Property("error", [](Self<const WebFetch> w) { return w->error(); })
        .Property("isDone", &WebFetch::isDone)
        .Property("progress", &WebFetch::progress)
        .Property("responseCode",
                  [](Self<const WebFetch> w) { return static_cast<int64_t>(w->responseCode()); });
}

}  // namespace vanto::scriptengine
