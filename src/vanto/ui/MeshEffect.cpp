/*
 * Marks the neighbouring graphic's vertices dirty when an effect is switched on or off, if there
 * is one.
 */
#include "vanto/ui/MeshEffect.h"

#include "vanto/ui/Graphic.h"

namespace vanto::ui {

Graphic* BaseMeshEffect::graphic() const {
    return GetComponent<Graphic>();
}

void BaseMeshEffect::OnEnable() {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void BaseMeshEffect::OnDisable() {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

}  // namespace vanto::ui
