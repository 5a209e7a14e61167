/*
 * A StackLayout constructed with 1, whose AddCopyTo adds a new VerticalLayout component to the
 * given object and returns it.
 */
#pragma once
#include "vanto/core/Object.h"
#include "vanto/ui/StackLayout.h"

namespace vanto::ui {

class VerticalLayout : public StackLayout {
  public:
    VerticalLayout() : StackLayout(1) {}

  protected:
    Component* AddCopyTo(GameObject& g) const override { return g.AddComponent<VerticalLayout>(); }
};

}  // namespace vanto::ui
