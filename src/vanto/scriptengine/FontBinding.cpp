/*
 * Exposes the font style enum and the Font asset to scripts, so that a font can be given a
 * companion font for a style and asked for it again. Both methods take the enum from the script
 * and turn it into the plain int that Font works with.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/assets/Font.h"
#include "vanto/script/Bind.h"
#include "vanto/ui/TextGenerator.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;

void BindFont(Registry& reg) {
    using namespace vanto::ui;
    reg.Enum<FontStyle>("VantoEngine.FontStyle")
        .Value("Normal", FontStyle::Normal)
        .Value("Bold", FontStyle::Bold)
        .Value("Italic", FontStyle::Italic)
        .Value("BoldAndItalic", FontStyle::BoldAndItalic);
    // A font of the game's resources (packed from a .ttf, .otf or .ttc file).
    reg.Class<Font, Asset>("VantoEngine.Font")
        .Method("SetStyleFont",
                [](Self<Font> f, FontStyle style, std::shared_ptr<Font> other) {
                    // The cast is explicit because FontStyle does not pass as an int here; the
                    // shared pointer is moved on, which saves a second reference count change.
                    f->SetStyleFont(static_cast<int>(style), std::move(other));
                },
                {"style", "font"})
        .Method("GetStyleFont",
                [](Self<const Font> f, FontStyle style) { return f->styleFont(static_cast<int>(style)); },
                {"style"});
}

}  // namespace vanto::scriptengine
