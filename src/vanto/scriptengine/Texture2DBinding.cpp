/*
 * Exposes a texture's size and single pixels to scripts.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/assets/Texture2D.h"
#include "vanto/script/Bind.h"

namespace vanto::scriptengine {

using script::Registry;

void BindTexture2D(Registry& reg) {
    // Both width and height have getters alone, and no call that writes pixels is bound.
    reg.Class<Texture2D, Asset>("VantoEngine.Texture2D")
        .Property("width", &Texture2D::width)
        .Property("height", &Texture2D::height)
        .Method("GetPixel", &Texture2D::GetPixel, {"x", "y"});
}

}  // namespace vanto::scriptengine
