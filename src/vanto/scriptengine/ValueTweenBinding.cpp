// The value tweens, one class per value type.
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/TweenChaining.h"
#include "vanto/scriptengine/TweenKeyConv.h"
#include "vanto/tween/ValueTween.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;

namespace {

// Registers one instantiation of ValueTween as a script class under the given name. The lambdas
// depend on T only through W, so a further value type needs just one more call in BindValueTweens.
template <class T>
void BindValueTween(Registry& reg, const std::string& name) {
    using W = ValueTween<T>;
    auto b = reg.Class<W, Tween>(name)
                 .Property("startValue", [](Self<const W> w) { return w->startValue(); })
                 .Property("endValue", [](Self<const W> w) { return w->endValue(); });
    // This has to be if constexpr: the branch is discarded for other value types, so their
    // ValueTween need not have SetAlphaOnly. A script that calls it without an argument gets true.
    if constexpr (std::is_same_v<T, Color>)
        b.Method("SetAlphaOnly",
                 Chained<W>([](W& w, std::optional<bool> v) { w.SetAlphaOnly(v.value_or(true)); }),
                 {"alphaOnly"});
}

}  // namespace

// Each line pairs a C++ type with a script name written out by hand, so the two must be kept in
// step, widths and signs included: uint32_t goes with UInt32, int64_t with Int64.
void BindValueTweens(Registry& reg) {
    BindValueTween<float>(reg, "VantoEngine.Tweening.ValueTween.Float");
    BindValueTween<double>(reg, "VantoEngine.Tweening.ValueTween.Double");
    BindValueTween<int32_t>(reg, "VantoEngine.Tweening.ValueTween.Int32");
    BindValueTween<uint32_t>(reg, "VantoEngine.Tweening.ValueTween.UInt32");
    BindValueTween<int64_t>(reg, "VantoEngine.Tweening.ValueTween.Int64");
    BindValueTween<uint64_t>(reg, "VantoEngine.Tweening.ValueTween.UInt64");
    BindValueTween<Vector2>(reg, "VantoEngine.Tweening.ValueTween.Vector2");
    BindValueTween<Vector3>(reg, "VantoEngine.Tweening.ValueTween.Vector3");
    BindValueTween<Vector4>(reg, "VantoEngine.Tweening.ValueTween.Vector4");
    BindValueTween<Color>(reg, "VantoEngine.Tweening.ValueTween.Color");
    BindValueTween<Rect>(reg, "VantoEngine.Tweening.ValueTween.Rect");
}

}  // namespace vanto::scriptengine
