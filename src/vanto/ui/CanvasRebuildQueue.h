#pragma once

namespace vanto::ui {

class Graphic;

// The pending-rebuild queue of the canvases.
class CanvasRebuildQueue {
  public:
    // Takes the graphic out of the pending rebuild (a later change queues it again).
    static void Remove(Graphic* g);
};

}  // namespace vanto::ui
