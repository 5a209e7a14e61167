/*
 * Gives scripts the list of tween callback types in two forms: as type objects built here, and as
 * the names kept by TweenoToolExporter. The type objects combine a getter or setter family with
 * each value type.
 */
#include "zelua/ui/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/ui/TweenoToolExporter.h"

namespace zelua::ui {

using vanto::script::TypeRef;

namespace {

// The fourteen value types of the tween callbacks, in their fixed order, as script type objects.
// Quaternions and rectangle offsets are not engine value types; they are named type objects only.
std::vector<TypeRef> CallbackValueTypes() {
    using vanto::script::ClassSlot;
    using vanto::script::PrimitiveType;
    // A class that has been registered supplies its own type object; one whose slot is still null
    // gets a type object made from the name alone.
    auto cls = [](const vanto::script::ClassInfo* c, const char* fallback) {
        return c ? c->typeObject : PrimitiveType(fallback);
    };
    // The order has to stay that of the name list, so that an index means the same callback in
    // both properties.
    return {PrimitiveType("System.Double"),
            PrimitiveType("System.Int32"),
            PrimitiveType("System.Single"),
            PrimitiveType("System.UInt32"),
            PrimitiveType("System.Int64"),
            PrimitiveType("System.UInt64"),
            PrimitiveType("System.String"),
            cls(ClassSlot<vanto::Vector2>::info, "VantoEngine.Vector2"),
            cls(ClassSlot<vanto::Vector3>::info, "VantoEngine.Vector3"),
            cls(ClassSlot<vanto::Vector4>::info, "VantoEngine.Vector4"),
            PrimitiveType("VantoEngine.Quaternion"),
            cls(ClassSlot<vanto::Color>::info, "VantoEngine.Color"),
            cls(ClassSlot<vanto::Rect>::info, "VantoEngine.Rect"),
            PrimitiveType("VantoEngine.RectOffset")};
}

}  // namespace

void BindTweenoToolExporter(vanto::script::Registry& reg) {
    reg.Class<TweenoToolExporter>("TweenoToolExporter")
        .StaticProperty("ScriptCallbackTypes",
                        [] {
                            // Built on the first read, not while binding, so classes registered in
                            // between are found in their slots. Later registrations no longer
                            // change the list.
                            static const std::vector<TypeRef> types = [] {
                                std::vector<TypeRef> out;
                                // The family is the outer loop, which puts the getters first: 2 ×
                                // 14 = 28 entries, with the Double getter at index 0 and the
                                // Double setter at index 14.
                                for (const char* family :
                                     {"VantoEngine.Tweening.TweenGetter", "VantoEngine.Tweening.TweenSetter"})
                                    for (const TypeRef& v : CallbackValueTypes())
                                        out.push_back(vanto::script::MakeCallbackType(family, {v}));
                                return out;
                            }();
                            // The lambda's deduced return type is a value, so each read copies the
                            // vector and the static list stays untouched.
                            return types;
                        })
        .StaticProperty("ScriptCallbackTypeNames", [] { return TweenoToolExporter::ScriptCallbackTypes(); });
}

}  // namespace zelua::ui
