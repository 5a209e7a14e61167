#pragma once
#include "vanto/core/Object.h"
#include "vanto/ui/PointerHandlers.h"
#include "vanto/ui/Selectable.h"
#include "vanto/ui/UIEvent.h"

namespace vanto::ui {

class Button : public Selectable, public IPointerClickHandler {
  public:
    UIEvent<>& onClick() { return onClick_; }
    // A press: runs the click listeners when the button is interactable; false when it was not.
    bool Click();
    // A pointer click from the event system.
    void OnPointerClick(PointerEventData&) override { Click(); }

  protected:
    Component* AddCopyTo(GameObject& g) const override { return g.AddComponent<Button>(); }

  private:
    UIEvent<> onClick_;
};

}  // namespace vanto::ui
