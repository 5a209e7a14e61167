/*
 * Works out the combined effect of fades at a transform by walking its parents on every query.
 * Nothing is cached, so a changed, disabled or reparented fade counts from the next query.
 */
#include "vanto/ui/GroupFade.h"

#include <algorithm>

namespace vanto::ui {

namespace {
template <class F>
bool AllFades(const Transform* t, F&& test) {
    // A null start skips the loop and passes, which yields alpha 1 and true for both flags.
    for (; t; t = t->parent())
        for (Component* c : t->gameObject()->components())
            if (auto* f = dynamic_cast<GroupFade*>(c); f && f->isActiveAndEnabled() && !test(*f)) return false;
    return true;
}
}  // namespace

void GroupFade::set_alpha(float a) {
    DrawChanges::Set(alpha_, std::clamp(a, 0.0f, 1.0f));
}

float GroupFade::AlphaAt(const Transform* t) {
    float alpha = 1;
    // Returning true keeps the walk going to the root: nested fades of 0.5 and 0.5 give 0.25.
    AllFades(t, [&](const GroupFade& f) {
        alpha *= f.alpha();
        return true;
    });
    return alpha;
}

bool GroupFade::InteractableAt(const Transform* t) {
    return AllFades(t, [](const GroupFade& f) { return f.interactable(); });
}

bool GroupFade::BlocksClicksAt(const Transform* t) {
    return AllFades(t, [](const GroupFade& f) { return f.blocksClicks(); });
}

void GroupFade::CopyFrom(const Component& original, const CopyMap& map) {
    Behaviour::CopyFrom(original, map);
    CopyMembers(*this, original, &GroupFade::alpha_, &GroupFade::interactable_, &GroupFade::blocksClicks_);
}

}  // namespace vanto::ui
