/*
 * Lets scripts set the two gradient colours, either as colour values or as HTML-style text, on a
 * mesh effect that recolours glyph quads.
 */
#include "zelua/ui/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "zelua/ui/TextGradient.h"

namespace zelua::ui {

using vanto::script::Self;
using vanto::scriptengine::AddComponentFactory;

void BindTextGradient(vanto::script::Registry& reg) {
    // Colours are kept with 8 bits per channel, so a value read back may differ slightly from the
    // one written. The setters only store the colour; ChangeColor with bUpdate also rebuilds the
    // mesh.
    reg.Class<TextGradient, vanto::ui::BaseMeshEffect>("TextGradient")
        .Property(
            "topColor", [](Self<const TextGradient> g) { return g->topColor.ToColor(); },
            [](Self<TextGradient> g, vanto::Color c) { g->SetTopColor(c); })
        .Property(
            "bottomColor", [](Self<const TextGradient> g) { return g->bottomColor.ToColor(); },
            [](Self<TextGradient> g, vanto::Color c) { g->SetBottomColor(c); })
        .Method("ChangeColor", &TextGradient::ChangeColor, {"sTopColor", "sBottomColor", "bUpdate"})
        .Method("SetOneColor", &TextGradient::SetOneColor, {"sBottomColor", "nType"})
        .Method("SetTopColor", &TextGradient::SetTopColor, {"color"})
        .Method("SetBottomColor", &TextGradient::SetBottomColor, {"color"});
    AddComponentFactory<TextGradient>();
}

}  // namespace zelua::ui
