#pragma once
// Turns named animation events into a script event.
//
// The reference engine has no animators: whatever plays an animation's events calls OnEvent with the
// event's text (a test, a script, a future animator). This component's own logic is complete.
#include <optional>
#include <string>

#include "vanto/core/Object.h"
#include "vanto/ui/Controls.h"

namespace App::UI {

class UIAnimatorEventListener : public vanto::Behaviour {
public:
    vanto::ui::UIEvent<const std::string&> onEvent;

    // A missing or empty name is ignored.
    void OnEvent(const std::optional<std::string>& name);

protected:
    Component* AddCopyTo(vanto::GameObject& g) const override { return g.AddComponent<UIAnimatorEventListener>(); }
};

}  // namespace App::UI
