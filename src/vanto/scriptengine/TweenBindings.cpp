// The tweening engine under VantoEngine: its static entry, tweens, value tweens, sequences, settings,
// the object tweens, the virtual tween helper, stepped eases and the enumerations. Tweens are shared
// objects; their fluent setters return the tween itself so that scripts can chain them.
#include <stdexcept>

#include "vanto/core/Object.h"
#include "vanto/script/Bind.h"
#include "vanto/scriptengine/EngineBindingParts.h"
#include "vanto/scriptengine/TweenKeyConv.h"
#include "vanto/tween/Ease.h"
#include "vanto/tween/ObjectTweens.h"
#include "vanto/tween/Tweeno.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;

namespace {

using TweenPtr = std::shared_ptr<Tween>;

// Builds the script API of the tweening engine in steps that share one registry: enumerations, the
// tween base class, one class per value type, sequences and settings, the static entry, and
// finally the helpers. Most bindings are thin lambdas that fill in defaults for omitted arguments
// and forward to the engine. Setters take the shared pointer by value and return it, so a chain
// keeps working on one object. Ease functions travel as a plain std::function of four floats,
// which lets a stepped ease made by one binding be passed to SetEase in another.
void BindEnums(Registry& reg) {
    // Enumeration values are registered by name next to the engine constant, so a value added to
    // the engine enum stays unknown to scripts until a line is added here.
    reg.Enum<AutoPlay>("VantoEngine.Tweening.AutoPlay")
        .Value("None", AutoPlay::None)
        .Value("AutoPlaySequences", AutoPlay::AutoPlaySequences)
        .Value("AutoPlayValueTweens", AutoPlay::AutoPlayValueTweens)
        .Value("All", AutoPlay::All);
    reg.Enum<AxisConstraint>("VantoEngine.Tweening.AxisConstraint")
        .Value("None", AxisConstraint::None)
        .Value("X", AxisConstraint::X)
        .Value("Y", AxisConstraint::Y)
        .Value("Z", AxisConstraint::Z)
        .Value("W", AxisConstraint::W);
    // The list is long enough to be kept as a table and registered in a loop. It is static and
    // const, so it is built once and the name pointers refer to string literals that live as long
    // as the program. The name and the constant are written separately in each row, and nothing
    // checks that they agree.
    static const std::pair<const char*, Ease> eases[] = {{"Unset", Ease::Unset},
                                                         {"Linear", Ease::Linear},
                                                         {"InSine", Ease::InSine},
                                                         {"OutSine", Ease::OutSine},
                                                         {"InOutSine", Ease::InOutSine},
                                                         {"InQuad", Ease::InQuad},
                                                         {"OutQuad", Ease::OutQuad},
                                                         {"InOutQuad", Ease::InOutQuad},
                                                         {"InCubic", Ease::InCubic},
                                                         {"OutCubic", Ease::OutCubic},
                                                         {"InOutCubic", Ease::InOutCubic},
                                                         {"InQuart", Ease::InQuart},
                                                         {"OutQuart", Ease::OutQuart},
                                                         {"InOutQuart", Ease::InOutQuart},
                                                         {"InQuint", Ease::InQuint},
                                                         {"OutQuint", Ease::OutQuint},
                                                         {"InOutQuint", Ease::InOutQuint},
                                                         {"InExpo", Ease::InExpo},
                                                         {"OutExpo", Ease::OutExpo},
                                                         {"InOutExpo", Ease::InOutExpo},
                                                         {"InCirc", Ease::InCirc},
                                                         {"OutCirc", Ease::OutCirc},
                                                         {"InOutCirc", Ease::InOutCirc},
                                                         {"InElastic", Ease::InElastic},
                                                         {"OutElastic", Ease::OutElastic},
                                                         {"InOutElastic", Ease::InOutElastic},
                                                         {"InBack", Ease::InBack},
                                                         {"OutBack", Ease::OutBack},
                                                         {"InOutBack", Ease::InOutBack},
                                                         {"InBounce", Ease::InBounce},
                                                         {"OutBounce", Ease::OutBounce},
                                                         {"InOutBounce", Ease::InOutBounce},
                                                         {"Flash", Ease::Flash},
                                                         {"InFlash", Ease::InFlash},
                                                         {"OutFlash", Ease::OutFlash},
                                                         {"InOutFlash", Ease::InOutFlash},
                                                         {"INTERNAL_Zero", Ease::INTERNAL_Zero},
                                                         {"INTERNAL_Custom", Ease::INTERNAL_Custom}};
    // The builder is kept in a variable because the loop adds the values one by one instead of in
    // a single chain.
    auto e = reg.Enum<Ease>("VantoEngine.Tweening.Ease");
    // Registers the rows in table order, including Unset and the two INTERNAL_ entries, so scripts
    // can name those as well.
    for (auto& [n, v] : eases) e.Value(n, v);
    reg.Enum<TweenLogLevel>("VantoEngine.Tweening.TweenLogLevel")
        .Value("Default", TweenLogLevel::Default)
        .Value("Verbose", TweenLogLevel::Verbose)
        .Value("ErrorsOnly", TweenLogLevel::ErrorsOnly);
    // Used by the optional loopType argument of SetLoops, on both tweens and settings objects.
    reg.Enum<LoopType>("VantoEngine.Tweening.LoopType")
        .Value("Restart", LoopType::Restart)
        .Value("Yoyo", LoopType::Yoyo)
        .Value("Incremental", LoopType::Incremental);
    reg.Enum<PathMode>("VantoEngine.Tweening.PathMode")
        .Value("Ignore", PathMode::Ignore)
        .Value("Full3D", PathMode::Full3D)
        .Value("TopDown2D", PathMode::TopDown2D)
        .Value("Sidescroller2D", PathMode::Sidescroller2D);
    reg.Enum<PathType>("VantoEngine.Tweening.PathType")
        .Value("Linear", PathType::Linear)
        .Value("CatmullRom", PathType::CatmullRom)
        .Value("CubicBezier", PathType::CubicBezier);
    reg.Enum<RotateMode>("VantoEngine.Tweening.RotateMode")
        .Value("Fast", RotateMode::Fast)
        .Value("FastBeyond360", RotateMode::FastBeyond360)
        .Value("WorldAxisAdd", RotateMode::WorldAxisAdd)
        .Value("LocalAxisAdd", RotateMode::LocalAxisAdd);
    reg.Enum<ScrambleMode>("VantoEngine.Tweening.ScrambleMode")
        .Value("None", ScrambleMode::None)
        .Value("All", ScrambleMode::All)
        .Value("Uppercase", ScrambleMode::Uppercase)
        .Value("Lowercase", ScrambleMode::Lowercase)
        .Value("Numerals", ScrambleMode::Numerals)
        .Value("Custom", ScrambleMode::Custom);
    reg.Enum<TweenType>("VantoEngine.Tweening.TweenType")
        .Value("ValueTween", TweenType::ValueTween)
        .Value("Sequence", TweenType::Sequence)
        .Value("Callback", TweenType::Callback);
    // This type is also what tells the two SetUpdate overloads apart: one starts with an
    // UpdateType, the other with a bool.
    reg.Enum<UpdateType>("VantoEngine.Tweening.UpdateType")
        .Value("Normal", UpdateType::Normal)
        .Value("Late", UpdateType::Late)
        .Value("Fixed", UpdateType::Fixed)
        .Value("Manual", UpdateType::Manual);
}

// The settings and control members of every tween; the settings return the tween for chaining.
void BindTween(Registry& reg) {
    // The lambdas take a shared_ptr instead of a reference so that they can return the same
    // pointer: in t:SetDelay(1):SetLoops(2) both calls reach one tween, and the script's handle
    // shares ownership of it. They are typed on the base class, so a value tween or a sequence
    // also comes back as a shared_ptr to Tween. Callbacks and keys arrive by value and are moved
    // on, which avoids a second copy.
    reg.Class<Tween>("VantoEngine.Tweening.Tween")
        .Method("SetId",
                [](TweenPtr t, TweenKey k) {
                    // The key is a TweenKey, the same type that the static functions such as Kill
                    // and TweensById take to find tweens again.
                    t->SetId(std::move(k));
                    return t;
                },
                {"id"})
        .Method("SetTarget",
                [](TweenPtr t, TweenKey k) {
                    t->SetTarget(std::move(k));
                    return t;
                },
                {"target"})
        .Method("SetLoops",
                [](TweenPtr t, int loops, std::optional<LoopType> type) {
                    // The optional is forwarded as it is, not replaced by a default here, so the
                    // engine can tell an omitted loop type from an explicit one.
                    t->SetLoops(loops, type);
                    return t;
                },
                {"loops", "loopType"})
        .Method("SetEase",
                [](TweenPtr t, Ease e) {
                    t->SetEase(e);
                    return t;
                },
                {"ease"})
        .Method("SetEase",
                [](TweenPtr t, Ease e, float o) {
                    // With a single extra number the same argument serves as overshoot or as
                    // amplitude, depending on the ease, hence its script name.
                    t->SetEase(e, o);
                    return t;
                },
                {"ease", "overshootOrAmplitude"})
        .Method("SetEase",
                [](TweenPtr t, Ease e, float a, float p) {
                    // Amplitude and period must be given together in this form; a call with one
                    // number goes to the overload above.
                    t->SetEase(e, a, p);
                    return t;
                },
                {"ease", "amplitude", "period"})
        .Method("SetEase",
                [](TweenPtr t, std::function<float(float, float, float, float)> f) {
                    // A script function arrives as a std::function and is wrapped into the
                    // engine's EaseFunction. This is also the overload that accepts the result of
                    // SteppedEase.StopMotion, which is returned with this same signature.
                    t->SetEase(EaseFunction(std::move(f)));
                    return t;
                },
                {"customEase"})
        .Method("SetDelay",
                [](TweenPtr t, float d) {
                    t->SetDelay(d);
                    return t;
                },
                {"delay"})
        .Method("SetAutoKill",
                [](TweenPtr t, std::optional<bool> v) {
                    // Calling SetAutoKill() without an argument turns the setting on; switching it
                    // off takes an explicit false.
                    t->SetAutoKill(v.value_or(true));
                    return t;
                },
                {"autoKillOnCompletion"})
        .Method("SetUpdate",
                [](TweenPtr t, bool independent) {
                    // The bool form forwards only the time scale choice and leaves the update type
                    // to the engine's one-argument overload.
                    t->SetUpdate(independent);
                    return t;
                },
                {"isIndependentUpdate"})
        .Method("SetUpdate",
                [](TweenPtr t, UpdateType u, std::optional<bool> independent) {
                    // An omitted flag is sent as false, not left alone: SetUpdate(UpdateType.Late)
                    // calls the engine with (Late, false), even if an earlier call in the chain
                    // passed true.
                    t->SetUpdate(u, independent.value_or(false));
                    return t;
                },
                {"updateType", "isIndependentUpdate"})
        .Method("SetRelative",
                [](TweenPtr t, std::optional<bool> v) {
                    // A bare SetRelative() means true, so a chain can use it like a switch.
                    t->SetRelative(v.value_or(true));
                    return t;
                },
                {"isRelative"})
        .Method("SetAs",
                [](TweenPtr t, const TweenSettings& p) {
                    // Takes a TweenSettings object that a script has built and configured
                    // beforehand, so that one set of options can be applied to several tweens.
                    t->SetAs(p);
                    return t;
                },
                {"tweenParams"})
        .Method("SetAs",
                [](TweenPtr t, const Tween& o) {
                    // The other tween is taken by const reference and serves only as the source;
                    // the one returned for chaining is the tween the method was called on.
                    t->SetAs(o);
                    return t;
                },
                {"asTween"})
        .Method("OnStart",
                [](TweenPtr t, TweenCallback f) {
                    // This and the callback setters below follow one pattern: the script function
                    // is moved into the tween and the tween is returned. The callback therefore
                    // outlives this call, together with whatever the script function captures.
                    t->OnStart(std::move(f));
                    return t;
                },
                {"action"})
        .Method("OnPlay",
                [](TweenPtr t, TweenCallback f) {
                    t->OnPlay(std::move(f));
                    return t;
                },
                {"action"})
        .Method("OnPause",
                [](TweenPtr t, TweenCallback f) {
                    // OnPause is bound for tweens only; the settings class further down offers the
                    // other callbacks but not this one.
                    t->OnPause(std::move(f));
                    return t;
                },
                {"action"})
        .Method("OnRewind",
                [](TweenPtr t, TweenCallback f) {
                    t->OnRewind(std::move(f));
                    return t;
                },
                {"action"})
        .Method("OnUpdate",
                [](TweenPtr t, TweenCallback f) {
                    t->OnUpdate(std::move(f));
                    return t;
                },
                {"action"})
        .Method("OnStepComplete",
                [](TweenPtr t, TweenCallback f) {
                    t->OnStepComplete(std::move(f));
                    return t;
                },
                {"action"})
        .Method("OnComplete",
                [](TweenPtr t, TweenCallback f) {
                    t->OnComplete(std::move(f));
                    return t;
                },
                {"action"})
        .Method("OnKill",
                [](TweenPtr t, TweenCallback f) {
                    t->OnKill(std::move(f));
                    return t;
                },
                {"action"})
        .Property("timeScale", &Tween::timeScale, &Tween::set_timeScale)
        .Method("Play",
                [](TweenPtr t) {
                    // Play and Pause are wrapped so that they can end or continue a chain.
                    // TogglePause, PlayForward, PlayBackwards and Flip are bound directly and give
                    // the script whatever the engine method returns.
                    t->Play();
                    return t;
                })
        .Method("Pause",
                [](TweenPtr t) {
                    t->Pause();
                    return t;
                })
        .Method("TogglePause", &Tween::TogglePause)
        .Method("PlayForward", &Tween::PlayForward)
        .Method("PlayBackwards", &Tween::PlayBackwards)
        .Method("Flip", &Tween::Flip)
        .Method("Restart",
                [](Self<Tween> t, std::optional<bool> d, std::optional<float> to) {
                    // An omitted includeDelay becomes true and an omitted changeDelayTo becomes
                    // -1. So Restart() calls Restart(true, -1) and Restart(false) calls
                    // Restart(false, -1), while Restart(true, 2) passes both values on. Unlike
                    // Play and Pause, the lambda returns nothing, so it cannot be chained.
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
                {"to", "andPlay"})
        .Method("IsActive", &Tween::IsActive)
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
}

// Registers one ValueTween instantiation as a script class of its own. Scripts have no templates,
// so the caller supplies a distinct name for each T. Naming Tween as the base lets the class reuse
// the members bound in BindTween, which leaves only the parts that depend on T to add here.
template <class T>
void BindValueTween(Registry& reg, const std::string& name) {
    using W = ValueTween<T>;
    // Both values are exposed through getters alone, so a script can read the ends of a tween but
    // not assign them. The builder is kept in a variable for the conditional step below.
    auto b = reg.Class<W, Tween>(name)
                 .Property("startValue", [](Self<const W> w) { return w->startValue(); })
                 .Property("endValue", [](Self<const W> w) { return w->endValue(); });
    // This has to be if constexpr: for other value types the branch is discarded when the template
    // is instantiated, so SetAlphaOnly does not have to compile for, say, ValueTween<float>. An
    // ordinary if would still compile the body for every T.
    if constexpr (std::is_same_v<T, Color>)
        b.Method("SetAlphaOnly",
                 [](std::shared_ptr<W> w, std::optional<bool> v) {
                     // A bare SetAlphaOnly() means true. The return type is the color tween itself
                     // and not the base, so the chain keeps the more specific type.
                     w->SetAlphaOnly(v.value_or(true));
                     return w;
                 },
                 {"alphaOnly"});
}

// `Tweeno.To(getter, setter, endValue, duration)` for one value type: the getter and setter are the
// script's functions (the engine's getter and setter callback types).
template <class T, class B>
void AddTo(B& b) {
    // Every instantiation registers under the same name, so the calls in BindEntry together build
    // one overload set, and their order matters. B is deduced so that the builder type need not be
    // spelled out, and the builder is taken by reference so that each call adds to the same class.
    b.StaticFunction(
        "To",
        [](std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration) {
            // An empty std::function would otherwise fail only when first invoked, possibly long
            // after this call. Checking here raises the error at the script line that made the
            // mistake, before any tween is created.
            if (!getter || !setter) throw std::invalid_argument("Tweeno.To needs a getter and a setter");
            // T is given explicitly so that the engine overload follows the registered type and is
            // not deduced from the arguments. The two functions are moved into the tween, which
            // calls them after this lambda has returned.
            return Tweeno::To<T>(std::move(getter), std::move(setter), endValue, duration);
        },
        {"getter", "setter", "endValue", "duration"});
}

// Binds the static side of the engine. Functions with optional arguments or overloaded names go
// through lambdas, since a member function address carries no default arguments and an overloaded
// name is ambiguous without a cast; the rest are bound by address. Most functions that act on
// existing tweens select them by a TweenKey.
void BindEntry(Registry& reg) {
    // Held in a variable because AddTo needs the builder between the two chained parts.
    auto b = reg.Class<Tweeno>("VantoEngine.Tweening.Tweeno");
    // These pass the address of the engine's own static variables, in contrast to a getter and
    // setter pair, so there is no function in between where a new value could be checked.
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
    // Lua numbers that are integral would match an integer overload first; floats come first so that
    // `To(get, set, 10, 1)` tweens a number as scripts expect.
    AddTo<float>(b);
    // The composite types follow the float form. Each differs from it in the type of endValue, so
    // a new numeric type should get its own name, as ToInt and the others below do, instead of
    // joining this overload set.
    AddTo<Vector2>(b);
    AddTo<Vector3>(b);
    AddTo<Vector4>(b);
    AddTo<Color>(b);
    AddTo<Rect>(b);
    // Needs a separate name because the types are mixed: the getter and setter work on a whole
    // Color while the end value is a single float.
    b.StaticFunction("ToAlpha",
                     [](std::function<Color()> g, std::function<void(Color)> s, float end, float duration) {
                         return Tweeno::ToAlpha(std::move(g), std::move(s), end, duration);
                     },
                     {"getter", "setter", "endValue", "duration"})
        // Typed forms for the other number types scripts may implement getters and setters for.
        .StaticFunction("ToDouble",
                        [](std::function<double()> g, std::function<void(double)> s, double end, float d) {
                            // The typed forms matter for precision. A plain number given to To is
                            // tweened as a float, which holds whole numbers exactly only up to
                            // 16777216; 16777217 already rounds. A double, or one of the integer
                            // forms, keeps such values apart.
                            return Tweeno::To<double>(std::move(g), std::move(s), end, d);
                        },
                        {"getter", "setter", "endValue", "duration"})
        .StaticFunction("ToInt",
                        [](std::function<int32_t()> g, std::function<void(int32_t)> s, int32_t end, float d) {
                            // The value is a 32-bit integer, but the duration stays a float, as in
                            // all the forms here.
                            return Tweeno::To<int32_t>(std::move(g), std::move(s), end, d);
                        },
                        {"getter", "setter", "endValue", "duration"})
        .StaticFunction("ToUInt",
                        [](std::function<uint32_t()> g, std::function<void(uint32_t)> s, uint32_t end,
                           float d) { return Tweeno::To<uint32_t>(std::move(g), std::move(s), end, d); },
                        {"getter", "setter", "endValue", "duration"})
        .StaticFunction("ToLong",
                        [](std::function<int64_t()> g, std::function<void(int64_t)> s, int64_t end, float d) {
                            // Use this or ToULong for counters that can exceed the 32-bit range,
                            // such as 5000000000.
                            return Tweeno::To<int64_t>(std::move(g), std::move(s), end, d);
                        },
                        {"getter", "setter", "endValue", "duration"})
        .StaticFunction("ToULong",
                        [](std::function<uint64_t()> g, std::function<void(uint64_t)> s, uint64_t end,
                           float d) { return Tweeno::To<uint64_t>(std::move(g), std::move(s), end, d); },
                        {"getter", "setter", "endValue", "duration"})
        .StaticFunction("Sequence", [] { return Tweeno::Sequence(); })
        .StaticFunction("DelayedCall",
                        [](float delay, TweenCallback cb, std::optional<bool> ignore) {
                            // Unless the script passes false, the delay ignores the time scale.
                            // VirtualTween.DelayedCall uses the same default, so the two entry
                            // points agree.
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
                            // Omitting playingOnly sends false, so paused tweens of the target are
                            // not filtered out. TweensById treats its flag the same way.
                            return Tweeno::TweensByTarget(k, p.value_or(false));
                        },
                        {"target", "playingOnly"})
        .StaticFunction("PlayingTweens", &Tweeno::PlayingTweens)
        .StaticFunction("PausedTweens", &Tweeno::PausedTweens)
        .StaticFunction("Clear", &Tweeno::Clear)
        .StaticFunction("ManualUpdate", &Tweeno::ManualUpdate, {"deltaTime", "unscaledDeltaTime"});
}

// Binds the two types that group things: Sequence, which combines tweens, and TweenSettings, which
// collects options for SetAs. Both use the same return-the-pointer pattern as BindTween.
void BindSequenceAndParams(Registry& reg) {
    using S = std::shared_ptr<Sequence>;
    // Sequence names Tween as its base, so loops, callbacks and playback control come from the
    // members bound in BindTween, and only the methods for assembling a timeline are added here.
    reg.Class<Sequence, Tween>("VantoEngine.Tweening.Sequence")
        .Method("Append",
                [](S s, const TweenPtr& t) {
                    // Returns the sequence and not the tween just added, so the next call in a
                    // chain applies to the sequence. To configure the child, set its options
                    // before passing it in: s:Append(t:SetDelay(1)).
                    s->Append(t);
                    return s;
                },
                {"t"})
        .Method("Prepend",
                [](S s, const TweenPtr& t) {
                    // The counterpart of Append at the start of the sequence. Repeated calls
                    // therefore end up in reverse: prepending a and then b puts b first.
                    s->Prepend(t);
                    return s;
                },
                {"t"})
        .Method("Join",
                [](S s, const TweenPtr& t) {
                    // The outcome depends on call order, since Join places the tween alongside the
                    // one added before it: Append(a), Join(b), Append(c) runs a and b together and
                    // then c.
                    s->Join(t);
                    return s;
                },
                {"t"})
        .Method("Insert",
                [](S s, float at, const TweenPtr& t) {
                    // The position comes first, as in InsertCallback, while the other adding
                    // methods take just the item.
                    s->Insert(at, t);
                    return s;
                },
                {"atPosition", "t"})
        .Method("AppendInterval",
                [](S s, float i) {
                    // Adds empty time at the end, so a tween appended afterwards starts that much
                    // later.
                    s->AppendInterval(i);
                    return s;
                },
                {"interval"})
        .Method("PrependInterval",
                [](S s, float i) {
                    s->PrependInterval(i);
                    return s;
                },
                {"interval"})
        .Method("AppendCallback",
                [](S s, TweenCallback cb) {
                    // Callbacks are placed on the timeline like tweens, which makes this different
                    // from OnComplete: it marks a point inside the sequence, and more items can
                    // follow it.
                    s->AppendCallback(std::move(cb));
                    return s;
                },
                {"callback"})
        .Method("PrependCallback",
                [](S s, TweenCallback cb) {
                    s->PrependCallback(std::move(cb));
                    return s;
                },
                {"callback"})
        .Method("InsertCallback",
                [](S s, float at, TweenCallback cb) {
                    // Takes a position like Insert, so a callback can be placed in the middle of a
                    // tween that is already in the sequence.
                    s->InsertCallback(at, std::move(cb));
                    return s;
                },
                {"atPosition", "callback"})
        .Property("itemCount", &Sequence::itemCount);

    using P = std::shared_ptr<TweenSettings>;
    // The only class bound in these tweening functions that gets a constructor: scripts create a
    // settings object themselves, fill it through the chained setters and hand it to a tween with
    // SetAs. Option names, argument order and defaults mirror the Tween members, so a change to
    // one list normally belongs in the other too.
    reg.Class<TweenSettings>("VantoEngine.Tweening.TweenSettings")
        .Constructor<>()
        .Method("SetId",
                [](P p, TweenKey k) {
                    p->SetId(std::move(k));
                    return p;
                },
                {"id"})
        .Method("SetTarget",
                [](P p, TweenKey k) {
                    p->SetTarget(std::move(k));
                    return p;
                },
                {"target"})
        .Method("SetAutoKill",
                [](P p, std::optional<bool> v) {
                    // Same default as on a tween: no argument means true.
                    p->SetAutoKill(v.value_or(true));
                    return p;
                },
                {"autoKillOnCompletion"})
        .Method("SetUpdate",
                [](P p, bool independent) {
                    p->SetUpdate(independent);
                    return p;
                },
                {"isIndependentUpdate"})
        .Method("SetUpdate",
                [](P p, UpdateType u, std::optional<bool> i) {
                    // As with the tween version, an omitted flag is sent as false and is not left
                    // unset.
                    p->SetUpdate(u, i.value_or(false));
                    return p;
                },
                {"updateType", "isIndependentUpdate"})
        .Method("SetLoops",
                [](P p, int l, std::optional<LoopType> t) {
                    // The loop type stays optional all the way into the settings object, matching
                    // SetLoops on a tween.
                    p->SetLoops(l, t);
                    return p;
                },
                {"loops", "loopType"})
        .Method("SetEase",
                [](P p, Ease e, std::optional<float> o, std::optional<float> per) {
                    // One binding with optional numbers replaces the separate overloads used for
                    // tweens, and an omitted number is sent as -1. SetEase(Ease.OutBack) becomes
                    // (OutBack, -1, -1) and SetEase(Ease.OutBack, 2) becomes (OutBack, 2, -1).
                    // There is no form here that takes a custom ease function.
                    p->SetEase(e, o.value_or(-1), per.value_or(-1));
                    return p;
                },
                {"ease", "overshootOrAmplitude", "period"})
        .Method("SetDelay",
                [](P p, float d) {
                    p->SetDelay(d);
                    return p;
                },
                {"delay"})
        .Method("SetRelative",
                [](P p, std::optional<bool> r) {
                    // A bare SetRelative() means true, as it does on a tween.
                    p->SetRelative(r.value_or(true));
                    return p;
                },
                {"isRelative"})
        .Method("OnStart",
                [](P p, TweenCallback f) {
                    // The function is stored in the settings object, so reusing the object for
                    // several tweens gives them the same callback and the same captured state.
                    p->OnStart(std::move(f));
                    return p;
                },
                {"action"})
        .Method("OnPlay",
                [](P p, TweenCallback f) {
                    p->OnPlay(std::move(f));
                    return p;
                },
                {"action"})
        .Method("OnRewind",
                [](P p, TweenCallback f) {
                    p->OnRewind(std::move(f));
                    return p;
                },
                {"action"})
        .Method("OnUpdate",
                [](P p, TweenCallback f) {
                    p->OnUpdate(std::move(f));
                    return p;
                },
                {"action"})
        .Method("OnStepComplete",
                [](P p, TweenCallback f) {
                    p->OnStepComplete(std::move(f));
                    return p;
                },
                {"action"})
        .Method("OnComplete",
                [](P p, TweenCallback f) {
                    p->OnComplete(std::move(f));
                    return p;
                },
                {"action"})
        .Method("OnKill",
                [](P p, TweenCallback f) {
                    p->OnKill(std::move(f));
                    return p;
                },
                {"action"});
}

// Binds the helpers around the core API: shortcuts for tweening engine objects, virtual tweens and
// stepped eases. They are static functions, so a script passes the target as the first argument
// and does not call a method on it.
void BindExtensions(Registry& reg) {
    using X = ObjectTweens;
    // TweenScale is overloaded in the engine, so it is registered through two lambdas whose
    // parameter types pick the Vector3 or the float version. KillTweens sends false when complete
    // is omitted, as the other Kill functions do. The group functions take a const Object pointer,
    // so they work for more than transforms.
    reg.Class<X>("VantoEngine.Tweening.ObjectTweens")
        .StaticFunction("TweenMove", &X::TweenMove, {"target", "endValue", "duration"})
        .StaticFunction("TweenMoveX", &X::TweenMoveX, {"target", "endValue", "duration"})
        .StaticFunction("TweenMoveY", &X::TweenMoveY, {"target", "endValue", "duration"})
        .StaticFunction("TweenLocalMove", &X::TweenLocalMove, {"target", "endValue", "duration"})
        .StaticFunction("TweenLocalMoveX", &X::TweenLocalMoveX, {"target", "endValue", "duration"})
        .StaticFunction("TweenLocalMoveY", &X::TweenLocalMoveY, {"target", "endValue", "duration"})
        .StaticFunction("TweenScale", [](Transform* t, Vector3 v, float d) { return X::TweenScale(t, v, d); },
                        {"target", "endValue", "duration"})
        .StaticFunction("TweenScale", [](Transform* t, float v, float d) { return X::TweenScale(t, v, d); },
                        {"target", "endValue", "duration"})
        .StaticFunction("TweenLocalRotate", &X::TweenLocalRotate, {"target", "endValue", "duration"})
        .StaticFunction("TweenAnchorPos", &X::TweenAnchorPos, {"target", "endValue", "duration"})
        .StaticFunction("TweenSizeDelta", &X::TweenSizeDelta, {"target", "endValue", "duration"})
        .StaticFunction(
            "KillTweens", [](const Object* o, std::optional<bool> c) { return X::KillTweens(o, c.value_or(false)); },
            {"target", "complete"})
        .StaticFunction("PauseTweens", [](const Object* o) { return X::PauseTweens(o); }, {"target"})
        .StaticFunction("PlayTweens", [](const Object* o) { return X::PlayTweens(o); }, {"target"})
        .StaticFunction("CompleteTweens", [](const Object* o) { return X::CompleteTweens(o); }, {"target"})
        .StaticFunction("RestartTweens", [](const Object* o) { return X::RestartTweens(o); }, {"target"});

    // The engine function is called Vector3To, but scripts see it as Vector3, next to Float.
    reg.Class<VirtualTween>("VantoEngine.Tweening.VirtualTween")
        .StaticFunction("Float", &VirtualTween::Float, {"from", "to", "duration", "onVirtualUpdate"})
        .StaticFunction("Vector3", &VirtualTween::Vector3To, {"from", "to", "duration", "onVirtualUpdate"})
        .StaticFunction(
            "EasedValue",
            [](float from, float to, float pct, Ease e, std::optional<float> o, std::optional<float> p) {
                // Computes a value directly, without a running tween, from a lifetime percentage.
                // Omitted numbers become 1.70158 for overshoot and 0 for period, the same pair
                // that SteppedEase.Evaluate uses; keep the two in step, or equal calls would give
                // different curves.
                return VirtualTween::EasedValue(from, to, pct, e, o.value_or(1.70158f), p.value_or(0));
            },
            {"from", "to", "lifetimePercentage", "easeType", "overshoot", "period"})
        .StaticFunction("DelayedCall",
                        [](float delay, TweenCallback cb, std::optional<bool> ignore) {
                            // Forwards with the same default as Tweeno.DelayedCall: the time scale
                            // is ignored unless the script passes false.
                            return VirtualTween::DelayedCall(delay, std::move(cb), ignore.value_or(true));
                        },
                        {"delay", "callback", "ignoreTimeScale"});

    // An ease function crosses as an opaque callable that SetEase takes.
    reg.Class<SteppedEase>("VantoEngine.Tweening.SteppedEase")
        .StaticFunction("StopMotion",
                        [](int fps, std::optional<Ease> e) {
                            // An omitted ease is sent as Ease.Unset, which leaves the choice to
                            // the engine instead of fixing one here.
                            EaseFunction f = SteppedEase::StopMotion(fps, e.value_or(Ease::Unset));
                            // Converted to the std::function type that the custom overload of
                            // SetEase takes, so scripts can write
                            // t:SetEase(SteppedEase.StopMotion(12, Ease.OutQuad)) without
                            // EaseFunction being registered as a type.
                            return std::function<float(float, float, float, float)>(std::move(f));
                        },
                        {"motionFps", "ease"})
        .StaticFunction("StopMotion",
                        [](int fps, std::function<float(float, float, float, float)> custom) {
                            // Accepts a script function, or the result of another StopMotion call
                            // since that has the same signature. It is wrapped on the way in and
                            // unwrapped on the way out, so both overloads return the same type.
                            EaseFunction f = SteppedEase::StopMotion(fps, EaseFunction(std::move(custom)));
                            return std::function<float(float, float, float, float)>(std::move(f));
                        },
                        {"motionFps", "customEase"})
        .StaticFunction(
            "Evaluate",
            [](Ease e, float time, float duration, std::optional<float> o, std::optional<float> p) {
                // Takes a time and a duration where EasedValue takes a percentage and two end
                // values.
                return EaseManager::Evaluate(e, time, duration, o.value_or(1.70158f), p.value_or(0));
            },
            {"ease", "time", "duration", "overshootOrAmplitude", "period"});
}

}  // namespace

// The entry point of this part and the one function here outside the unnamed namespace. It
// registers base classes before the classes that name them.
void BindTweening(Registry& reg) {
    // Enumerations come first because the signatures bound afterwards use them, for example Ease
    // in SetEase and LoopType in SetLoops.
    BindEnums(reg);
    // Has to stay ahead of the value tweens and Sequence, which name Tween as their base class.
    BindTween(reg);
    BindValueTween<float>(reg, "VantoEngine.Tweening.ValueTween.Float");
    BindValueTween<double>(reg, "VantoEngine.Tweening.ValueTween.Double");
    BindValueTween<int32_t>(reg, "VantoEngine.Tweening.ValueTween.Int32");
    BindValueTween<uint32_t>(reg, "VantoEngine.Tweening.ValueTween.UInt32");
    BindValueTween<int64_t>(reg, "VantoEngine.Tweening.ValueTween.Int64");
    BindValueTween<uint64_t>(reg, "VantoEngine.Tweening.ValueTween.UInt64");
    BindValueTween<Vector2>(reg, "VantoEngine.Tweening.ValueTween.Vector2");
    BindValueTween<Vector3>(reg, "VantoEngine.Tweening.ValueTween.Vector3");
    BindValueTween<Vector4>(reg, "VantoEngine.Tweening.ValueTween.Vector4");
    // The only instantiation that also receives SetAlphaOnly.
    BindValueTween<Color>(reg, "VantoEngine.Tweening.ValueTween.Color");
    BindValueTween<Rect>(reg, "VantoEngine.Tweening.ValueTween.Rect");
    BindSequenceAndParams(reg);
    // Comes after the value tweens and sequences, whose types its functions work with.
    BindEntry(reg);
    BindExtensions(reg);
}

}  // namespace vanto::scriptengine
