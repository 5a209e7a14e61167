#include "vanto/ui/CanvasRebuildQueue.h"

#include "vanto/ui/Graphic.h"

namespace vanto::ui {

void CanvasRebuildQueue::Remove(Graphic* g) {
    // Only the request: a rectangle changed later still shows up at the next pass.
    if (g) g->dirty_ = false;
}

}  // namespace vanto::ui
