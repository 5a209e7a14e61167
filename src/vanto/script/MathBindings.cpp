// The engine's value types, copied in and out.
#include "vanto/script/MathBindings.h"

#include "vanto/script/Bind.h"

namespace vanto::script {

// Each chain opens one type and adds its members; the names in braces are the parameter names
// shown in listings. Every type bound here also has a kValueType entry in Stack.h, without which
// it would have no by-value conversion.
void BindMathTypes(Registry& reg) {
    reg.Value<Vector2>("VantoEngine.Vector2")
        .Constructor<>()
        .Constructor<float, float>({"x", "y"})
        .Field("x", &Vector2::x)
        .Field("y", &Vector2::y);
    // The lambdas return by value, so a script that changes a field of zero or one changes its own
    // copy and not a shared constant.
    reg.Value<Vector3>("VantoEngine.Vector3")
        .Constructor<>()
        .Constructor<float, float>({"x", "y"})
        .Constructor<float, float, float>({"x", "y", "z"})
        .Field("x", &Vector3::x)
        .Field("y", &Vector3::y)
        .Field("z", &Vector3::z)
        .StaticProperty("zero", [] { return Vector3::zero(); })
        .StaticProperty("one", [] { return Vector3::one(); });
    // Takes no component or all four; there is no shorter form like the two-number constructor of
    // Vector3.
    reg.Value<Vector4>("VantoEngine.Vector4")
        .Constructor<>()
        .Constructor<float, float, float, float>({"x", "y", "z", "w"})
        .Field("x", &Vector4::x)
        .Field("y", &Vector4::y)
        .Field("z", &Vector4::z)
        .Field("w", &Vector4::w);
    reg.Value<Color>("VantoEngine.Color")
        .Constructor<>()
        .Constructor<float, float, float, float>({"r", "g", "b", "a"})
        .Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a)
        .StaticProperty("white", [] { return Color::white(); });
    reg.Value<Rect>("VantoEngine.Rect")
        .Constructor<>()
        .Constructor<float, float, float, float>({"x", "y", "width", "height"})
        .Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height);
}

}  // namespace vanto::script
