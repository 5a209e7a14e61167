/*
 * Exposes SizeFitter to scripts as a Behaviour, with one fit mode for each direction.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "vanto/ui/SizeFitter.h"

namespace vanto::scriptengine {

using script::Registry;

void BindSizeFitter(Registry& reg) {
    using namespace vanto::ui;
    // One enum serves both widthFit and heightFit, so a value added here is open to either.
    reg.Enum<SizeFitter::Fit>("VantoEngine.UI.SizeFitter.Fit")
        .Value("Off", SizeFitter::Fit::Off)
        .Value("Minimum", SizeFitter::Fit::Minimum)
        .Value("Preferred", SizeFitter::Fit::Preferred);
    reg.Class<SizeFitter, Behaviour>("VantoEngine.UI.SizeFitter")
        .Property("widthFit", &SizeFitter::widthFit, &SizeFitter::set_widthFit)
        .Property("heightFit", &SizeFitter::heightFit, &SizeFitter::set_heightFit);

    // Registers the component type itself, apart from the script class above.
    AddComponentFactory<SizeFitter>();
}

}  // namespace vanto::scriptengine
