/*
 * Exposes RectTransform to scripts as a subclass of Transform, with anchors, pivot, size and
 * offsets as properties that can be read and written.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/core/RectTransform.h"
#include "vanto/script/Bind.h"

namespace vanto::scriptengine {

using script::Registry;

void BindRectTransform(Registry& reg) {
    // Registered ahead of the class, so the type is in the registry before
    // SetSizeWithCurrentAnchors, which takes an axis.
    reg.Enum<RectTransform::Axis>("VantoEngine.RectTransform.Axis")
        .Value("Horizontal", RectTransform::Axis::Horizontal)
        .Value("Vertical", RectTransform::Axis::Vertical);
    // The rect property has a getter alone; a script sets the size through the writable properties
    // or SetSizeWithCurrentAnchors.
    reg.Class<RectTransform, Transform>("VantoEngine.RectTransform")
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::set_anchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::set_anchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::set_pivot)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::set_anchoredPosition)
        .Property("offsetMin", &RectTransform::offsetMin, &RectTransform::set_offsetMin)
        .Property("offsetMax", &RectTransform::offsetMax, &RectTransform::set_offsetMax)
        .Property("rect", &RectTransform::rect)
        .Method("SetSizeWithCurrentAnchors", &RectTransform::SetSizeWithCurrentAnchors, {"axis", "size"});
}

}  // namespace vanto::scriptengine
