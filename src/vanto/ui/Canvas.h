#pragma once
// The root of what is drawn: canvases rebuild dirty graphics once a frame, after the late updates, and
// before a frame is rendered.
#include "vanto/core/Math.h"
#include "vanto/core/Object.h"

namespace vanto::ui {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour, public RequiresRectTransform {
  public:
    float scaleFactor() const { return scaleFactor_; }
    void set_scaleFactor(float f) { DrawChanges::Set(scaleFactor_, f > 0 ? f : scaleFactor_); }  // must stay positive
    RenderMode renderMode() const { return renderMode_; }
    void set_renderMode(RenderMode m) { DrawChanges::Set(renderMode_, m); }
    int sortingOrder() const { return sortingOrder_; }
    void set_sortingOrder(int o) { DrawChanges::Set(sortingOrder_, o); }
    // No canvas above this one.
    bool isRootCanvas() const;
    Canvas* rootCanvas();

    // Rebuilds the mesh of every dirty graphic (and lays root canvases over the screen) now.
    static void ForceUpdateCanvases();
    // A root overlay canvas spans the screen: its rectangle is the screen divided by the scale factor,
    // scaled by it and centred, so world units are screen pixels (y up, origin bottom-left).
    void DriveRootRect();

  protected:
    void LateUpdate() override;
    Component* AddCopyTo(GameObject& g) const override { return g.AddComponent<Canvas>(); }
    void CopyFrom(const Component& original, const CopyMap& map) override;

  private:
    float scaleFactor_ = 1;
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
};

}  // namespace vanto::ui
