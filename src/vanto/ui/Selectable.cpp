/*
 * Treats a control as usable only while its own flag, its active state and the group fades at its
 * transform all allow it.
 */
#include "vanto/ui/Selectable.h"

#include "vanto/ui/GroupFade.h"

namespace vanto::ui {

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && !IsDestroyed() && GroupFade::InteractableAt(transform());
}

void Selectable::CopyFrom(const Component& original, const CopyMap& map) {
    Behaviour::CopyFrom(original, map);
    CopyMembers(*this, original, &Selectable::interactable_);
}

}  // namespace vanto::ui
