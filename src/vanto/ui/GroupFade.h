#pragma once
// A fade over a whole branch of the UI: the alpha of every graphic on this object and below it is
// multiplied by `alpha` (nested fades multiply), `interactable` off makes the controls below refuse
// input, and `blocksClicks` off lets clicks pass through the branch to whatever lies beneath it.
// A disabled fade has no effect.
#include "vanto/core/Object.h"

namespace vanto::ui {

class GroupFade : public Behaviour {
  public:
    float alpha() const { return alpha_; }
    void set_alpha(float a);  // clamped to 0..1
    bool interactable() const { return interactable_; }
    void set_interactable(bool i) { interactable_ = i; }
    bool blocksClicks() const { return blocksClicks_; }
    void set_blocksClicks(bool b) { blocksClicks_ = b; }

    // The product of the enabled fades on `t` and its parents.
    static float AlphaAt(const Transform* t);
    // False when an enabled fade on `t` or a parent turns it off.
    static bool InteractableAt(const Transform* t);
    static bool BlocksClicksAt(const Transform* t);

  protected:
    void OnEnable() override { DrawChanges::Note(); }
    void OnDisable() override { DrawChanges::Note(); }
    Component* AddCopyTo(GameObject& g) const override { return g.AddComponent<GroupFade>(); }
    void CopyFrom(const Component& original, const CopyMap& map) override;

  private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksClicks_ = true;
};

}  // namespace vanto::ui
