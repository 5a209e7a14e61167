#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/script/ScriptError.h"
#include "vanto/scriptengine/TweenKeyConv.h"
#include "vanto/tween/Tweeno.h"

namespace vanto::scriptengine {

using script::Registry;

namespace {

using TweenoClass = script::ClassBuilder<Tweeno>;

// `Tweeno.To(getter, setter, endValue, duration)` for one value type: the getter and setter are the
// script's functions (the engine's getter and setter callback types).
template <class T, class B>
void AddTo(B& b) {
    b.StaticFunction(
        "To",
        [](std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration) {
            if (!getter || !setter) throw script::ScriptError("Tweeno.To needs a getter and a setter");
            return Tweeno::To<T>(std::move(getter), std::move(setter), endValue, duration);
        },
        {"getter", "setter", "endValue", "duration"});
}

void AddDefaults(TweenoClass& b) {
    b.StaticField("timeScale", &Tweeno::timeScale)
        .StaticField("defaultEaseType", &Tweeno::defaultEaseType)
        .StaticField("defaultEaseOvershootOrAmplitude", &Tweeno::defaultEaseOvershootOrAmplitude)
        .StaticField("defaultEasePeriod", &Tweeno::defaultEasePeriod)
        .StaticField("defaultAutoPlay", &Tweeno::defaultAutoPlay)
        .StaticField("defaultAutoKill", &Tweeno::defaultAutoKill)
        .StaticField("defaultLoopType", &Tweeno::defaultLoopType)
        .StaticField("defaultUpdateType", &Tweeno::defaultUpdateType)
        .StaticField("defaultTimeScaleIndependent", &Tweeno::defaultTimeScaleIndependent)
        .StaticField("logLevel", &Tweeno::logLevel)
        .StaticField("useSafeMode", &Tweeno::useSafeMode)
        .StaticFunction("ResetDefaults", &Tweeno::ResetDefaults);
}

void AddToForms(TweenoClass& b) {
    // Lua numbers that are integral would match an integer overload first; floats come first so that
    // `To(get, set, 10, 1)` tweens a number as scripts expect.
    AddTo<float>(b);
    AddTo<Vector2>(b);
    AddTo<Vector3>(b);
    AddTo<Vector4>(b);
    AddTo<Color>(b);
    AddTo<Rect>(b);
    b.StaticFunction("ToAlpha",
                     [](std::function<Color()> g, std::function<void(Color)> s, float end, float duration) {
                         return Tweeno::ToAlpha(std::move(g), std::move(s), end, duration);
                     },
                     {"getter", "setter", "endValue", "duration"})
        // Typed forms for the other number types scripts may implement getters and setters for.
        .StaticFunction("ToDouble",
                        [](std::function<double()> g, std::function<void(double)> s, double end, float d) {
                            return Tweeno::To<double>(std::move(g), std::move(s), end, d);
                        },
                        {"getter", "setter", "endValue", "duration"})
        .StaticFunction("ToInt",
                        [](std::function<int32_t()> g, std::function<void(int32_t)> s, int32_t end, float d) {
                            return Tweeno::To<int32_t>(std::move(g), std::move(s), end, d);
                        },
                        {"getter", "setter", "endValue", "duration"})
        .StaticFunction("ToUInt",
                        [](std::function<uint32_t()> g, std::function<void(uint32_t)> s, uint32_t end,
                           float d) { return Tweeno::To<uint32_t>(std::move(g), std::move(s), end, d); },
                        {"getter", "setter", "endValue", "duration"})
        .StaticFunction("ToLong",
                        [](std::function<int64_t()> g, std::function<void(int64_t)> s, int64_t end, float d) {
                            return Tweeno::To<int64_t>(std::move(g), std::move(s), end, d);
                        },
                        {"getter", "setter", "endValue", "duration"})
        .StaticFunction("ToULong",
                        [](std::function<uint64_t()> g, std::function<void(uint64_t)> s, uint64_t end,
                           float d) { return Tweeno::To<uint64_t>(std::move(g), std::move(s), end, d); },
                        {"getter", "setter", "endValue", "duration"});
}

// By target or id, and over every tween.
void AddControl(TweenoClass& b) {
    b.StaticFunction("Sequence", [] { return Tweeno::Sequence(); })
        .StaticFunction("DelayedCall",
                        [](float delay, TweenCallback cb, std::optional<bool> ignore) {
                            return Tweeno::DelayedCall(delay, std::move(cb), ignore.value_or(true));
                        },
                        {"delay", "callback", "ignoreTimeScale"})
        .StaticFunction("Play", [](const TweenKey& k) { return Tweeno::Play(k); }, {"targetOrId"})
        .StaticFunction("Play", [](const TweenKey& t, const TweenKey& id) { return Tweeno::Play(t, id); },
                        {"target", "id"})
        .StaticFunction("Pause", &Tweeno::Pause, {"targetOrId"})
        .StaticFunction("TogglePause", &Tweeno::TogglePause, {"targetOrId"})
        .StaticFunction(
            "Restart",
            [](const TweenKey& k, std::optional<bool> d) { return Tweeno::Restart(k, d.value_or(true)); },
            {"targetOrId", "includeDelay"})
        .StaticFunction(
            "Rewind",
            [](const TweenKey& k, std::optional<bool> d) { return Tweeno::Rewind(k, d.value_or(true)); },
            {"targetOrId", "includeDelay"})
        .StaticFunction("Complete", &Tweeno::Complete, {"targetOrId"})
        .StaticFunction(
            "Kill",
            [](const TweenKey& k, std::optional<bool> c) { return Tweeno::Kill(k, c.value_or(false)); },
            {"targetOrId", "complete"})
        .StaticFunction("PlayAll", &Tweeno::PlayAll)
        .StaticFunction("PauseAll", &Tweeno::PauseAll)
        .StaticFunction("RestartAll",
                        [](std::optional<bool> d) { return Tweeno::RestartAll(d.value_or(true)); },
                        {"includeDelay"})
        .StaticFunction("CompleteAll", &Tweeno::CompleteAll)
        .StaticFunction("KillAll", [](std::optional<bool> c) { return Tweeno::KillAll(c.value_or(false)); },
                        {"complete"})
        .StaticFunction(
            "IsTweening",
            [](const TweenKey& k, std::optional<bool> p) { return Tweeno::IsTweening(k, p.value_or(false)); },
            {"targetOrId", "alsoCheckIfIsPlaying"})
        .StaticFunction("TotalActiveTweens", &Tweeno::TotalActiveTweens)
        .StaticFunction("TotalPlayingTweens", &Tweeno::TotalPlayingTweens)
        .StaticFunction(
            "TweensById",
            [](const TweenKey& k, std::optional<bool> p) { return Tweeno::TweensById(k, p.value_or(false)); },
            {"id", "playingOnly"})
        .StaticFunction("TweensByTarget",
                        [](const TweenKey& k, std::optional<bool> p) {
                            return Tweeno::TweensByTarget(k, p.value_or(false));
                        },
                        {"target", "playingOnly"})
        .StaticFunction("PlayingTweens", &Tweeno::PlayingTweens)
        .StaticFunction("PausedTweens", &Tweeno::PausedTweens)
        .StaticFunction("Clear", &Tweeno::Clear)
        .StaticFunction("ManualUpdate", &Tweeno::ManualUpdate, {"deltaTime", "unscaledDeltaTime"});
    ;
}

}  // namespace

// The static entry of the tweening engine.
void BindTweeno(Registry& reg) {
    auto b = reg.Class<Tweeno>("VantoEngine.Tweening.Tweeno");
    AddDefaults(b);
    AddToForms(b);
    AddControl(b);
}

}  // namespace vanto::scriptengine
