/*
 * Exposes Sprite to scripts as an Asset, with a set of Create overloads and getters for what a
 * sprite was made from. The overloads share one script name and differ in how many arguments they
 * take. The sprite's properties have no setters, so a script that wants another rect or border
 * creates another sprite.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/assets/Sprite.h"
#include "vanto/assets/Texture2D.h"
#include "vanto/script/Bind.h"
#include "vanto/script/ScriptError.h"

namespace vanto::scriptengine {

using script::Registry;

void BindSprite(Registry& reg) {
    // Sprite.Create(texture[, rect, pivot[, pixelsPerUnit[, border]]]): rect in texture pixels from
    // the bottom-left, pivot normalised, border (left, bottom, right, top) in pixels for slicing.
    using TexturePtr = std::shared_ptr<Texture2D>;
    // Each overload is a lambda with a full parameter list, so values a script leaves out fall to
    // the defaults or overloads of the C++ Create.
    reg.Class<Sprite, Asset>("VantoEngine.Sprite")
        .StaticFunction("Create",
                        [](TexturePtr t) {
                            // A null texture is turned into a script error here, before Create is
                            // reached.
                            if (!t) throw script::ScriptError("Sprite.Create: no texture");
                            return Sprite::Create(std::move(t));
                        },
                        {"texture"})
        .StaticFunction("Create",
                        [](TexturePtr t, Rect r, Vector2 p) { return Sprite::Create(std::move(t), r, p); },
                        {"texture", "rect", "pivot"})
        .StaticFunction("Create",
                        [](TexturePtr t, Rect r, Vector2 p, float ppu) {
                            return Sprite::Create(std::move(t), r, p, ppu);
                        },
                        {"texture", "rect", "pivot", "pixelsPerUnit"})
        .StaticFunction("Create",
                        [](TexturePtr t, Rect r, Vector2 p, float ppu, Vector4 border) {
                            // The pixelsPerUnit value comes before the border, so a script that
                            // gives a border has to give both.
                            return Sprite::Create(std::move(t), r, p, ppu, border);
                        },
                        {"texture", "rect", "pivot", "pixelsPerUnit", "border"})
        .Property("texture", &Sprite::texture)
        .Property("rect", &Sprite::rect)
        .Property("pivot", &Sprite::pivot)
        .Property("pixelsPerUnit", &Sprite::pixelsPerUnit)
        .Property("border", &Sprite::border);
}

}  // namespace vanto::scriptengine
