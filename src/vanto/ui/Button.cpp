/*
 * Invokes the click listeners only while the button is interactable.
 */
#include "vanto/ui/Button.h"

namespace vanto::ui {

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick_.Invoke();
    return true;
}

}  // namespace vanto::ui
