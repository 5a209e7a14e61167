/*
 * Gives scripts the UIPolygon class on top of Graphic, with its shape fields bound straight to the
 * members and DrawPolygon wrapped so that its last two arguments may be absent.
 */
#include "zelua/ui/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "zelua/ui/UIPolygon.h"

namespace zelua::ui {

using vanto::script::Self;
using vanto::scriptengine::AddComponentFactory;

void BindUIPolygon(vanto::script::Registry& reg) {
    reg.Class<UIPolygon, vanto::ui::Graphic>("UIPolygon")
        .Field("fill", &UIPolygon::fill)
        .Field("thickness", &UIPolygon::thickness)
        .Field("sides", &UIPolygon::sides)
        .Field("rotation", &UIPolygon::rotation)
        .Field("VerticesDistances", &UIPolygon::VerticesDistances)
        .Method(
            "DrawPolygon",
            [](Self<UIPolygon> p, int sides, std::optional<std::vector<float>> d, std::optional<float> r) {
                // A script's DrawPolygon(5) becomes DrawPolygon(5, {}, 0): an empty list leaves
                // each corner at full radius.
                p->DrawPolygon(sides, d.value_or(std::vector<float>{}), r.value_or(0));
            },
            {"nSides", "distances", "nRotation"});
    AddComponentFactory<UIPolygon>();
}

}  // namespace zelua::ui
