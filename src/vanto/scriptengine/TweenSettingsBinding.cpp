// Settings a script prepares once and gives to tweens with SetAs; they chain like a tween's.
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/TweenCallbackSetters.h"
#include "vanto/scriptengine/TweenKeyConv.h"
#include "vanto/tween/Tweeno.h"

namespace vanto::scriptengine {

using script::Registry;

void BindTweenSettings(Registry& reg) {
    using P = std::shared_ptr<TweenSettings>;
    auto b = reg.Class<TweenSettings>("VantoEngine.Tweening.TweenSettings");
    b.Constructor<>()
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
                    p->SetUpdate(u, i.value_or(false));
                    return p;
                },
                {"updateType", "isIndependentUpdate"})
        .Method("SetLoops",
                [](P p, int l, std::optional<LoopType> t) {
                    p->SetLoops(l, t);
                    return p;
                },
                {"loops", "loopType"})
        .Method("SetEase",
                [](P p, Ease e, std::optional<float> o, std::optional<float> per) {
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
                    p->SetRelative(r.value_or(true));
                    return p;
                },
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
