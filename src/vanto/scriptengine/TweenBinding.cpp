// Tweens are shared objects; their fluent setters return the tween itself so that scripts can chain them.
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/TweenChaining.h"
#include "vanto/scriptengine/TweenKeyConv.h"
#include "vanto/tween/Tween.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;

namespace {

using TweenClass = script::ClassBuilder<Tween>;

// The settings return the tween so that scripts can chain them.
void AddTargetEaseAndLoops(TweenClass& b) {
    b.Method("SetId", Chained<Tween>([](Tween& t, TweenKey k) { t.SetId(std::move(k)); }), {"id"})
        .Method("SetTarget", Chained<Tween>([](Tween& t, TweenKey k) { t.SetTarget(std::move(k)); }),
                {"target"})
        .Method("SetLoops", Chained<Tween>([](Tween& t, int loops, std::optional<LoopType> type) {
                    t.SetLoops(loops, type);
                }),
                {"loops", "loopType"})
        .Method("SetEase", Chained<Tween>([](Tween& t, Ease e) { t.SetEase(e); }), {"ease"})
        .Method("SetEase", Chained<Tween>([](Tween& t, Ease e, float o) { t.SetEase(e, o); }),
                {"ease", "overshootOrAmplitude"})
        .Method("SetEase", Chained<Tween>([](Tween& t, Ease e, float a, float p) { t.SetEase(e, a, p); }),
                {"ease", "amplitude", "period"})
        .Method("SetEase", Chained<Tween>([](Tween& t, std::function<float(float, float, float, float)> f) {
                    t.SetEase(EaseFunction(std::move(f)));
                }),
                {"customEase"});
}

void AddTimingAndReuse(TweenClass& b) {
    b.Method("SetDelay", Chained<Tween>([](Tween& t, float d) { t.SetDelay(d); }), {"delay"})
        .Method("SetAutoKill",
                Chained<Tween>([](Tween& t, std::optional<bool> v) { t.SetAutoKill(v.value_or(true)); }),
                {"autoKillOnCompletion"})
        .Method("SetUpdate", Chained<Tween>([](Tween& t, bool independent) { t.SetUpdate(independent); }),
                {"isIndependentUpdate"})
        .Method("SetUpdate", Chained<Tween>([](Tween& t, UpdateType u, std::optional<bool> independent) {
                    t.SetUpdate(u, independent.value_or(false));
                }),
                {"updateType", "isIndependentUpdate"})
        .Method("SetRelative",
                Chained<Tween>([](Tween& t, std::optional<bool> v) { t.SetRelative(v.value_or(true)); }),
                {"isRelative"})
        .Method("SetAs", Chained<Tween>([](Tween& t, const TweenSettings& p) { t.SetAs(p); }),
                {"tweenParams"})
        .Method("SetAs", Chained<Tween>([](Tween& t, const Tween& o) { t.SetAs(o); }), {"asTween"});
}

void AddControl(TweenClass& b) {
    b.Property("timeScale", &Tween::timeScale, &Tween::set_timeScale)
        .Method("Play", Chained<Tween>([](Tween& t) { t.Play(); }))
        .Method("Pause", Chained<Tween>([](Tween& t) { t.Pause(); }))
        .Method("TogglePause", &Tween::TogglePause)
        .Method("PlayForward", &Tween::PlayForward)
        .Method("PlayBackwards", &Tween::PlayBackwards)
        .Method("Flip", &Tween::Flip)
        .Method("Restart",
                [](Self<Tween> t, std::optional<bool> d, std::optional<float> to) {
                    t->Restart(d.value_or(true), to.value_or(-1));
                },
                {"includeDelay", "changeDelayTo"})
        .Method("Rewind", [](Self<Tween> t, std::optional<bool> d) { t->Rewind(d.value_or(true)); },
                {"includeDelay"})
        .Method("Complete", &Tween::Complete)
        .Method("Kill", [](Self<Tween> t, std::optional<bool> c) { t->Kill(c.value_or(false)); },
                {"complete"})
        .Method("Goto",
                [](Self<Tween> t, float to, std::optional<bool> play) { t->Goto(to, play.value_or(false)); },
                {"to", "andPlay"});
}

void AddProgress(TweenClass& b) {
    b.Method("IsActive", &Tween::IsActive)
        .Method("IsPlaying", &Tween::IsPlaying)
        .Method("IsComplete", &Tween::IsComplete)
        .Method("IsBackwards", &Tween::IsBackwards)
        .Method("IsInitialized", &Tween::IsInitialized)
        .Method("IsNested", &Tween::IsNested)
        .Method("Duration",
                [](Self<const Tween> t, std::optional<bool> l) { return t->Duration(l.value_or(true)); },
                {"includeLoops"})
        .Method("Elapsed",
                [](Self<const Tween> t, std::optional<bool> l) { return t->Elapsed(l.value_or(true)); },
                {"includeLoops"})
        .Method(
            "ElapsedPercentage",
            [](Self<const Tween> t, std::optional<bool> l) { return t->ElapsedPercentage(l.value_or(true)); },
            {"includeLoops"})
        .Method("CompletedLoops", &Tween::CompletedLoops)
        .Method("Loops", &Tween::Loops)
        .Method("Delay", &Tween::Delay)
        .Method("ElapsedDelay", &Tween::ElapsedDelay)
        .Property("loopType", &Tween::loopType)
        .Property("ease", &Tween::ease)
        .Property("updateType", &Tween::updateType)
        .Property("isIndependentUpdate", &Tween::isIndependentUpdate)
        .Property("autoKill", &Tween::autoKill);
    ;
}

}  // namespace

// The settings and control members of every tween.
void BindTween(Registry& reg) {
    auto b = reg.Class<Tween>("VantoEngine.Tweening.Tween");
    AddTargetEaseAndLoops(b);
    AddTimingAndReuse(b);
    AddCallbackSetters(b, {{"OnStart", &Tween::OnStart},
                           {"OnPlay", &Tween::OnPlay},
                           {"OnPause", &Tween::OnPause},
                           {"OnRewind", &Tween::OnRewind},
                           {"OnUpdate", &Tween::OnUpdate},
                           {"OnStepComplete", &Tween::OnStepComplete},
                           {"OnComplete", &Tween::OnComplete},
                           {"OnKill", &Tween::OnKill}});
    AddControl(b);
    AddProgress(b);
}

}  // namespace vanto::scriptengine
