// The screw puzzle's nail; layer masks cross as their integer value.
#include "zelua/ui/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "zelua/ui/Nail.h"

namespace zelua::ui {

using vanto::script::Self;
using vanto::scriptengine::AddComponentFactory;

// Registers the colour enum, then the nail class with a field of that type, then its two
// factories. m_Rect is not bound, as the component fills it itself on start.
void BindNail(vanto::script::Registry& reg) {
    // The names and values mirror ENailType, so a new colour must be added in both places. Scripts
    // can read the colour as this enum through m_Type or as a number through GetNailType, where
    // SkyBlue gives 3.
    reg.Enum<ENailType>("ENailType")
        .Value("None", ENailType::None)
        .Value("Red", ENailType::Red)
        .Value("Yellow", ENailType::Yellow)
        .Value("SkyBlue", ENailType::SkyBlue)
        .Value("Green", ENailType::Green)
        .Value("Purple", ENailType::Purple)
        .Value("Orange", ENailType::Orange)
        .Value("Pink", ENailType::Pink)
        .Value("Gray", ENailType::Gray)
        .Value("Brown", ENailType::Brown)
        .Value("DarkBlue", ENailType::DarkBlue);
    // Layer masks cross as their integer value.
    reg.Class<Nail, vanto::Behaviour>("Nail")
        .Property(
            "m_CollisionLayer", [](Self<const Nail> n) { return n->m_CollisionLayer.value; },
            [](Self<Nail> n, int v) { n->m_CollisionLayer = vanto::LayerMask(v); })
        .Field("m_Radius", &Nail::m_Radius)
        .Field("m_Type", &Nail::m_Type)
        .Method("GetNailType", &Nail::GetNailType)
        .Method("CheckOverLap", &Nail::CheckOverLap);
    AddComponentFactory<Nail>();
    // Separate from the component factory above: this one serves the template component.
    Nail::RegisterTemplateFactory();
}

}  // namespace zelua::ui
