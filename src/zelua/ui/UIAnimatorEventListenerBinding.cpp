/*
 * Gives scripts the animation event listener: they subscribe through the onEvent proxy, and can
 * call OnEvent themselves to raise a named event.
 */
#include "zelua/ui/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "vanto/scriptengine/UIEventProxy.h"
#include "zelua/ui/UIAnimatorEventListener.h"

namespace zelua::ui {

using vanto::script::Self;
using vanto::scriptengine::AddComponentFactory;
using vanto::scriptengine::BindUIEvent;
using vanto::scriptengine::ProxyOf;

void BindUIAnimatorEventListener(vanto::script::Registry& reg) {
    using namespace App::UI;
    using A = UIAnimatorEventListener;
    BindUIEvent<A, const std::string&>(reg, "App.UI.UIAnimatorEventListener.AnimatorEvent");
    // Returns the event by reference, so subscriptions reach the component's own event. The
    // property below captures this function by value, because it outlives this call.
    std::function<vanto::ui::UIEvent<const std::string&>&(A&)> ev =
        [](A& a) -> vanto::ui::UIEvent<const std::string&>& { return a.onEvent; };
    reg.Class<A, vanto::Behaviour>("App.UI.UIAnimatorEventListener")
        .Property("onEvent", [ev](Self<A> a) { return ProxyOf(a.p, ev); })
        .Method("OnEvent", &A::OnEvent, {"name"});
    AddComponentFactory<A>();
}

}  // namespace zelua::ui
