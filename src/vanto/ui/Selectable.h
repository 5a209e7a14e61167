#pragma once
// The common part of the controls a press can reach and select.
#include "vanto/core/Object.h"

namespace vanto::ui {

class Selectable : public Behaviour {
  public:
    bool interactable() const { return interactable_; }
    void set_interactable(bool i) { interactable_ = i; }
    // Interactable, enabled and in an active hierarchy.
    bool IsInteractable() const;

  protected:
    void CopyFrom(const Component& original, const CopyMap& map) override;

  private:
    bool interactable_ = true;
};

}  // namespace vanto::ui
