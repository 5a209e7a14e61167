#pragma once
// Automatic layout of UI rectangles.
//
// A layout group places the children of its object (vertical or horizontal stacks, a grid), a size
// fitter sizes its own object to its content, and `LayoutSize` tells a layout what an element asks
// for: a minimum, a preferred and a flexible size on each axis. Layout runs before the canvases
// rebuild their graphics (and before a ray-cast or a drawn frame), only when something in the UI has
// changed; `LayoutSystem::Rebuild` runs it at once, for a script that reads sizes right after
// building rows.
//
// Sizes of an element, per axis: its `LayoutSize` values where set (zero or more), otherwise what its
// content asks for: a layout group the sizes of its children, a text its text's size, an image its
// sprite's pixel size; anything else asks for nothing. A group that does not control its children's
// size on an axis takes each child's current size as its minimum and preferred size there. Space left
// over after the preferred sizes goes to the flexible elements in proportion to their flexible
// sizes; with less space than preferred, every element shrinks toward its minimum alike.
#include "vanto/core/Object.h"
#include "vanto/ui/LayoutSize.h"

namespace vanto::ui {

class LayoutController;

class LayoutSystem {
  public:
    // Lays out every layout group and fitter of the running engine, parents first, when anything in
    // the UI changed since the last pass.
    static void Update();
    // The same now, changed or not.
    static void Rebuild();
    // The sizes `rect` asks for on an axis (0 horizontal, 1 vertical), as described above.
    static LayoutSizes SizesOf(const RectTransform* rect, int axis);
    // Left out of its parent's layout: an enabled LayoutSize on it says so.
    static bool IsExcluded(const RectTransform* rect);
    // Takes part in the passes from now on (a layout component that was enabled).
    static void Register(LayoutController* controller);
};

}  // namespace vanto::ui
