#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/core/Transform.h"
#include "vanto/script/Bind.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;

void BindTransform(Registry& reg) {
    reg.Class<Transform, Component>("VantoEngine.Transform")
        .Property("parent", &Transform::parent, [](Self<Transform> t, Transform* p) { t->SetParent(p); })
        .Method("SetParent",
                [](Self<Transform> t, Transform* p, std::optional<bool> stays) {
                    t->SetParent(p, stays.value_or(false));
                },
                {"parent", "worldPositionStays"})
        .Property("childCount", &Transform::childCount)
        .Method("GetChild", &Transform::GetChild, {"index"})
        .Method("Find", [](Self<const Transform> t, const std::string& path) { return t->Find(path); }, {"n"})
        .Property("root", &Transform::root)
        .Method("GetSiblingIndex", &Transform::GetSiblingIndex)
        .Method("SetSiblingIndex", &Transform::SetSiblingIndex, {"index"})
        .Method("SetAsLastSibling", &Transform::SetAsLastSibling)
        .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
        .Property("localPosition", &Transform::localPosition, &Transform::set_localPosition)
        .Property("localScale", &Transform::localScale, &Transform::set_localScale)
        .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::set_localEulerAngles)
        .Property("position", &Transform::position, &Transform::set_position)
        .Property("lossyScale", &Transform::lossyScale);
}

}  // namespace vanto::scriptengine
