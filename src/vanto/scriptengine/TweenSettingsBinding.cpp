// Settings a script prepares once and gives to tweens with SetAs; they chain like a tween's.
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/TweenChaining.h"
#include "vanto/scriptengine/TweenKeyConv.h"
#include "vanto/tween/TweenSettings.h"

namespace vanto::scriptengine {

using script::Registry;

void BindTweenSettings(Registry& reg) {
    using P = std::shared_ptr<TweenSettings>;
    auto b = reg.Class<TweenSettings>("VantoEngine.Tweening.TweenSettings");
    b.Constructor<>()
        .Method("SetId", Chained<TweenSettings>([](TweenSettings& p, TweenKey k) { p.SetId(std::move(k)); }),
                {"id"})
        .Method("SetTarget",
                Chained<TweenSettings>([](TweenSettings& p, TweenKey k) { p.SetTarget(std::move(k)); }),
                {"target"})
        .Method("SetAutoKill", Chained<TweenSettings>([](TweenSettings& p, std::optional<bool> v) {
                    p.SetAutoKill(v.value_or(true));
                }),
                {"autoKillOnCompletion"})
        .Method("SetUpdate",
                Chained<TweenSettings>([](TweenSettings& p, bool independent) { p.SetUpdate(independent); }),
                {"isIndependentUpdate"})
        .Method("SetUpdate",
                Chained<TweenSettings>([](TweenSettings& p, UpdateType u, std::optional<bool> i) {
                    p.SetUpdate(u, i.value_or(false));
                }),
                {"updateType", "isIndependentUpdate"})
        .Method("SetLoops", Chained<TweenSettings>([](TweenSettings& p, int l, std::optional<LoopType> t) {
                    p.SetLoops(l, t);
                }),
                {"loops", "loopType"})
        .Method("SetEase",
                Chained<TweenSettings>(
                    [](TweenSettings& p, Ease e, std::optional<float> o, std::optional<float> per) {
                        p.SetEase(e, o.value_or(-1), per.value_or(-1));
                    }),
                {"ease", "overshootOrAmplitude", "period"})
        .Method("SetDelay", Chained<TweenSettings>([](TweenSettings& p, float d) { p.SetDelay(d); }),
                {"delay"})
        .Method("SetRelative", Chained<TweenSettings>([](TweenSettings& p, std::optional<bool> r) {
                    p.SetRelative(r.value_or(true));
                }),
                {"isRelative"});
    AddCallbackSetters(b, {{"OnStart", &TweenSettings::OnStart},
                           {"OnPlay", &TweenSettings::OnPlay},
                           {"OnRewind", &TweenSettings::OnRewind},
                           {"OnUpdate", &TweenSettings::OnUpdate},
                           {"OnStepComplete", &TweenSettings::OnStepComplete},
                           {"OnComplete", &TweenSettings::OnComplete},
                           {"OnKill", &TweenSettings::OnKill}});
}

}  // namespace vanto::scriptengine
