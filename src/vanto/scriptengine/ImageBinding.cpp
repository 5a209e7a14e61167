/*
 * Exposes the Image component and its two nested enums to scripts. Image names Graphic as its
 * base, so colour, raycast target and the like are not repeated here. Most properties bind
 * directly to member functions; sprite goes through lambdas because it is a shared asset, and its
 * pointer is moved into the setter. Whether the sprite has a border can be read but not set.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/assets/Sprite.h"
#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "vanto/ui/Image.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;

void BindImage(Registry& reg) {
    using namespace vanto::ui;
    reg.Enum<Image::Type>("VantoEngine.UI.Image.Type")
        .Value("Simple", Image::Type::Simple)
        .Value("Sliced", Image::Type::Sliced)
        .Value("Tiled", Image::Type::Tiled)
        .Value("Filled", Image::Type::Filled);
    // The fill method is separate from the image type: type has one Filled value, and these values
    // say how such a fill runs.
    reg.Enum<Image::FillMethod>("VantoEngine.UI.Image.FillMethod")
        .Value("Horizontal", Image::FillMethod::Horizontal)
        .Value("Vertical", Image::FillMethod::Vertical)
        .Value("Radial90", Image::FillMethod::Radial90)
        .Value("Radial180", Image::FillMethod::Radial180)
        .Value("Radial360", Image::FillMethod::Radial360);
    reg.Class<Image, Graphic>("VantoEngine.UI.Image")
        .Property(
            "sprite", [](Self<const Image> i) { return i->sprite(); },
            [](Self<Image> i, std::shared_ptr<Sprite> s) { i->set_sprite(std::move(s)); })
        .Property("type", &Image::type, &Image::set_type)
        .Property("fillAmount", &Image::fillAmount, &Image::set_fillAmount)
        .Property("fillMethod", &Image::fillMethod, &Image::set_fillMethod)
        .Property("fillOrigin", &Image::fillOrigin, &Image::set_fillOrigin)
        .Property("preserveAspect", &Image::preserveAspect, &Image::set_preserveAspect)
        .Property("fillClockwise", &Image::fillClockwise, &Image::set_fillClockwise)
        .Property("fillCenter", &Image::fillCenter, &Image::set_fillCenter)
        .Property("hasBorder", &Image::hasBorder)
        .Method("SetNativeSize", &Image::SetNativeSize);

    // The factory is registered for Image itself, not for its base Graphic, which BindGraphic
    // registers without one.
    AddComponentFactory<Image>();
}

}  // namespace vanto::scriptengine
