// Group fades, layout groups, size fitters and the pointer input state under VantoEngine.
#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "vanto/scriptengine/EngineBindingParts.h"
#include "vanto/ui/EventSystem.h"
#include "vanto/ui/GroupFade.h"
#include "vanto/ui/Layout.h"

// A touch crosses as a copy, like a vector.
template <>
inline constexpr bool vanto::script::kValueType<vanto::ui::Touch> = true;

namespace vanto::scriptengine {

using script::Registry;
using script::Self;

// Registers the layout classes, their enums, the touch value and the input state in one pass, and
// the component factories at the end. Within the layout family a base is registered before the
// classes that name it: LayoutGroup, then StackLayout, then the vertical and horizontal layouts.
// Keep that order when adding a class.
void BindLayoutAndInput(Registry& reg) {
    using namespace vanto::ui;

    // The setters are bound directly, so any limit on alpha has to come from set_alpha itself.
    reg.Class<GroupFade, Behaviour>("VantoEngine.UI.GroupFade")
        .Property("alpha", &GroupFade::alpha, &GroupFade::set_alpha)
        .Property("interactable", &GroupFade::interactable, &GroupFade::set_interactable)
        .Property("blocksClicks", &GroupFade::blocksClicks, &GroupFade::set_blocksClicks);

    // The sizes have the same split into minimum, preferred and flexible that LayoutSystem reports
    // further down, once for width and once for height.
    reg.Class<LayoutSize, Behaviour>("VantoEngine.UI.LayoutSize")
        .Property("minWidth", &LayoutSize::minWidth, &LayoutSize::set_minWidth)
        .Property("minHeight", &LayoutSize::minHeight, &LayoutSize::set_minHeight)
        .Property("preferredWidth", &LayoutSize::preferredWidth, &LayoutSize::set_preferredWidth)
        .Property("preferredHeight", &LayoutSize::preferredHeight, &LayoutSize::set_preferredHeight)
        .Property("flexibleWidth", &LayoutSize::flexibleWidth, &LayoutSize::set_flexibleWidth)
        .Property("flexibleHeight", &LayoutSize::flexibleHeight, &LayoutSize::set_flexibleHeight)
        .Property("excluded", &LayoutSize::excluded, &LayoutSize::set_excluded);

    using G = LayoutGroup;
    // The names given to SetPadding label its arguments by position, so their order has to follow
    // the C++ signature: left, right, top, bottom.
    reg.Class<G, Behaviour>("VantoEngine.UI.LayoutGroup")
        .Property("paddingLeft", &G::paddingLeft, &G::set_paddingLeft)
        .Property("paddingRight", &G::paddingRight, &G::set_paddingRight)
        .Property("paddingTop", &G::paddingTop, &G::set_paddingTop)
        .Property("paddingBottom", &G::paddingBottom, &G::set_paddingBottom)
        .Method("SetPadding", &G::SetPadding, {"left", "right", "top", "bottom"})
        .Property("alignment", &G::alignment, &G::set_alignment);

    using St = StackLayout;
    // Holds the settings shared by the vertical and horizontal layouts, so these are bound once.
    reg.Class<St, G>("VantoEngine.UI.StackLayout")
        .Property("spacing", &St::spacing, &St::set_spacing)
        .Property("controlChildWidth", &St::controlChildWidth, &St::set_controlChildWidth)
        .Property("controlChildHeight", &St::controlChildHeight, &St::set_controlChildHeight)
        .Property("expandChildWidth", &St::expandChildWidth, &St::set_expandChildWidth)
        .Property("expandChildHeight", &St::expandChildHeight, &St::set_expandChildHeight);
    // Adds no members of its own; a script sees what StackLayout and LayoutGroup provide. The
    // separate entry gives it a type of its own to name.
    reg.Class<VerticalLayout, St>("VantoEngine.UI.VerticalLayout");
    reg.Class<HorizontalLayout, St>("VantoEngine.UI.HorizontalLayout");

    // The script name nests the enum under GridLayout, as in C++.
    reg.Enum<GridLayout::Fill>("VantoEngine.UI.GridLayout.Fill")
        .Value("ToWidth", GridLayout::Fill::ToWidth)
        .Value("Columns", GridLayout::Fill::Columns)
        .Value("Rows", GridLayout::Fill::Rows);
    // Derives from LayoutGroup directly, not from StackLayout, so its spacing is a property of its
    // own and the child width and height switches are not available on it.
    reg.Class<GridLayout, G>("VantoEngine.UI.GridLayout")
        .Property("cellSize", &GridLayout::cellSize, &GridLayout::set_cellSize)
        .Property("spacing", &GridLayout::spacing, &GridLayout::set_spacing)
        .Property("fill", &GridLayout::fill, &GridLayout::set_fill)
        .Property("count", &GridLayout::count, &GridLayout::set_count);

    // One enum serves both axes; widthFit and heightFit each hold their own value of it.
    reg.Enum<SizeFitter::Fit>("VantoEngine.UI.SizeFitter.Fit")
        .Value("Off", SizeFitter::Fit::Off)
        .Value("Minimum", SizeFitter::Fit::Minimum)
        .Value("Preferred", SizeFitter::Fit::Preferred);
    reg.Class<SizeFitter, Behaviour>("VantoEngine.UI.SizeFitter")
        .Property("widthFit", &SizeFitter::widthFit, &SizeFitter::set_widthFit)
        .Property("heightFit", &SizeFitter::heightFit, &SizeFitter::set_heightFit);

    // The three size queries share one shape: SizesOf works out the sizes of a rect along one axis
    // and the lambda returns a single field. A script that wants all three therefore causes three
    // SizesOf calls. The rect and axis are passed on unchecked by the lambdas.
    reg.Class<LayoutSystem>("VantoEngine.UI.LayoutSystem")
        .StaticFunction("Rebuild", &LayoutSystem::Rebuild)
        .StaticFunction("GetMinSize", [](const RectTransform* rt, int axis) { return LayoutSystem::SizesOf(rt, axis).min; },
                        {"rect", "axis"})
        .StaticFunction("GetPreferredSize",
                        [](const RectTransform* rt, int axis) { return LayoutSystem::SizesOf(rt, axis).preferred; },
                        {"rect", "axis"})
        .StaticFunction("GetFlexibleSize",
                        [](const RectTransform* rt, int axis) { return LayoutSystem::SizesOf(rt, axis).flexible; },
                        {"rect", "axis"});

    // Nested as Touch::Phase in C++, but scripts see it as TouchPhase directly under VantoEngine.
    reg.Enum<Touch::Phase>("VantoEngine.TouchPhase")
        .Value("Began", Touch::Phase::Began)
        .Value("Moved", Touch::Phase::Moved)
        .Value("Stationary", Touch::Phase::Stationary)
        .Value("Ended", Touch::Phase::Ended)
        .Value("Canceled", Touch::Phase::Canceled);
    // Registered as a value with fields, not as a class. This goes with the kValueType
    // specialization at the top, which has to stand before the first use of Touch in a binding. A
    // script that changes a field changes its own copy, not the input state.
    reg.Value<Touch>("VantoEngine.Touch")
        .Field("fingerId", &Touch::fingerId)
        .Field("position", &Touch::position)
        .Field("deltaPosition", &Touch::deltaPosition)
        .Field("phase", &Touch::phase);

    // Static queries without setters. GetTouch returns the Touch value registered above, so the
    // script keeps a snapshot that does not follow the finger.
    reg.Class<Input>("VantoEngine.Input")
        .StaticProperty("touchCount", &Input::touchCount)
        .StaticFunction("GetTouch", &Input::GetTouch, {"index"})
        .StaticProperty("pointerPosition", &Input::pointerPosition)
        .StaticFunction("GetPointerButton", &Input::GetPointerButton, {"button"})
        .StaticFunction("GetPointerButtonDown", &Input::GetPointerButtonDown, {"button"})
        .StaticFunction("GetPointerButtonUp", &Input::GetPointerButtonUp, {"button"})
        .StaticProperty("wheelDelta", &Input::wheelDelta)
        .StaticFunction("GetKey", &Input::GetKey, {"key"})
        .StaticFunction("GetKeyDown", &Input::GetKeyDown, {"key"})
        .StaticFunction("GetKeyUp", &Input::GetKeyUp, {"key"});

    // Factories are registered for the concrete components. LayoutGroup and StackLayout get none
    // here, as they serve as bases; a new component class in this function needs its own line.
    AddComponentFactory<GroupFade>();
    AddComponentFactory<LayoutSize>();
    AddComponentFactory<VerticalLayout>();
    AddComponentFactory<HorizontalLayout>();
    AddComponentFactory<GridLayout>();
    AddComponentFactory<SizeFitter>();
}

}  // namespace vanto::scriptengine
