#pragma once
#include "vanto/core/Object.h"
#include "vanto/ui/LayoutController.h"

namespace vanto::ui {

// Sizes its own object to its content on each axis where a fit is chosen, with the current anchors.
class SizeFitter : public LayoutController {
  public:
    enum class Fit { Off = 0, Minimum = 1, Preferred = 2 };
    Fit widthFit() const { return fit_[0]; }
    void set_widthFit(Fit f) { DrawChanges::Set(fit_[0], f); }
    Fit heightFit() const { return fit_[1]; }
    void set_heightFit(Fit f) { DrawChanges::Set(fit_[1], f); }

    void ApplyLayout() override;
    int order() const override { return 0; }

  protected:
    Component* AddCopyTo(GameObject& g) const override { return g.AddComponent<SizeFitter>(); }
    void CopyFrom(const Component& original, const CopyMap& map) override;

  private:
    Fit fit_[2] = {Fit::Off, Fit::Off};
};

}  // namespace vanto::ui
