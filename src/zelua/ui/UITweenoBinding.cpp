/*
 * Exposes the tween helpers to scripts as static functions of one class. A script's call is
 * matched to an entry here and passed on to UITweeno, except for the colour form of To, which goes
 * to the tweening engine directly. Functions with a single C++ form are bound by address; To and
 * Play are overloaded, so a lambda with fixed parameter types picks each form.
 */
#include "zelua/ui/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/script/ScriptError.h"
#include "vanto/scriptengine/TweenKeyConv.h"
#include "vanto/tween/Tweeno.h"
#include "zelua/ui/UITweeno.h"

namespace zelua::ui {

void BindUITweeno(vanto::script::Registry& reg) {
    using T = TweenoTool::UITweeno;
    // The four To entries share their name and parameter names, so only the types of start, setter
    // and to tell them apart; the two Play entries differ in argument count.
    reg.Class<T, vanto::Behaviour>("TweenoTool.UITweeno")
        .StaticFunction("NewSequence", &T::NewSequence)
        .StaticFunction("To",
                        [](float start, std::function<void(float)> setter, float to, float duration) {
                            // Moving the setter leaves no second copy here that would hold on to
                            // the script's function.
                            return T::To(start, std::move(setter), to, duration);
                        },
                        {"start", "setter", "to", "duration"})
        .StaticFunction(
            "To",
            [](vanto::Vector2 start, std::function<void(vanto::Vector2)> setter, vanto::Vector2 to,
               float duration) { return T::To(start, std::move(setter), to, duration); },
            {"start", "setter", "to", "duration"})
        .StaticFunction(
            "To",
            [](vanto::Vector3 start, std::function<void(vanto::Vector3)> setter, vanto::Vector3 to,
               float duration) { return T::To(start, std::move(setter), to, duration); },
            {"start", "setter", "to", "duration"})
        // Colours the same way: the getter answers `start`, the script's setter gets every step.
        .StaticFunction("To",
                        [](vanto::Color start, std::function<void(vanto::Color)> setter, vanto::Color to,
                           float duration) {
                            // UITweeno has no colour overload to call, so an empty setter is
                            // turned away here, before a tween exists.
                            if (!setter) throw vanto::script::ScriptError("UITweeno.To needs a setter");
                            // The getter keeps its own copy of start, because the engine reads it
                            // when the tween starts, after this call's parameters are gone.
                            return vanto::Tweeno::To<vanto::Color>([start] { return start; },
                                                                   std::move(setter), to, duration);
                        },
                        {"start", "setter", "to", "duration"})
        .StaticFunction("Pause", &T::Pause, {"targetOrId"})
        .StaticFunction("Play", [](const vanto::TweenKey& k) { return T::Play(k); }, {"targetOrId"})
        .StaticFunction("Play",
                        [](const vanto::TweenKey& k, const vanto::TweenKey& id) { return T::Play(k, id); },
                        {"targetOrId", "id"})
        .StaticFunction("DOFillAmount", &T::DOFillAmount, {"oTran", "pre", "time", "delay", "callback"})
        .StaticFunction("ToAlpha", &T::ToAlpha, {"oTran", "endValue", "duration", "fromValue"})
        .StaticFunction("DelayedCall", &T::DelayedCall, {"time", "luaFunction", "loops"})
        .StaticFunction("KillTween", &T::KillTween, {"tween", "complete"});
}

}  // namespace zelua::ui
