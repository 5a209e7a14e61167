#pragma once
// The order in which canvases are drawn: root canvases by sorting order (creation order among equals),
// each one's hierarchy depth first, parents before children. The renderer and the ray-caster share it.
#include <vector>

namespace vanto::ui {

class Graphic;
class Canvas;

struct DrawItem {
    Graphic* graphic;
    Canvas* rootCanvas;
};

// Active, enabled graphics below active root canvases, in draw order.
std::vector<DrawItem> CollectDrawOrder();
// Active, enabled root canvases in draw order.
std::vector<Canvas*> RootCanvasesInOrder();

}  // namespace vanto::ui
