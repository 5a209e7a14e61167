/*
 * Registers a layout component with the layout pass whenever it is enabled.
 */
#include "vanto/ui/LayoutController.h"

#include "vanto/ui/LayoutSystem.h"

namespace vanto::ui {

void LayoutController::OnEnable() {
    DrawChanges::Note();
    LayoutSystem::Register(this);
}

}  // namespace vanto::ui
