/*
 * Passes an animation event's name on to the onEvent listeners.
 */
#include "zelua/ui/UIAnimatorEventListener.h"

namespace App::UI {

void UIAnimatorEventListener::OnEvent(const std::optional<std::string>& name) {
    if (!name || name->empty()) return;
    onEvent.Invoke(*name);
}

}  // namespace App::UI
