/*
 * Builds the mesh of a UI element and tells when it is out of date. Setters mark it dirty, while
 * NeedsRebuild also compares the rectangle and canvas scale with those stored by Rebuild, so
 * changes made elsewhere are found without a notice. Rebuild lets OnPopulateMesh fill a builder,
 * passes it through the object's mesh effects and writes the result to `mesh_`.
 */
#include "vanto/ui/Graphic.h"

#include "vanto/ui/Canvas.h"
#include "vanto/ui/MeshEffect.h"

namespace vanto::ui {

namespace {

float CanvasScale(const Graphic& g) {
    Canvas* c = g.canvas();
    return c ? c->scaleFactor() : 1.0f;
}

}  // namespace

RectTransform* Graphic::rectTransform() const {
    return gameObject() ? gameObject()->rectTransform() : nullptr;
}

Canvas* Graphic::canvas() const {
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) return c;
    return nullptr;
}

Rect Graphic::MeshRect() const {
    RectTransform* rt = rectTransform();
    return rt ? rt->rect() : Rect{};
}

bool Graphic::NeedsRebuild() const {
    return dirty_ || MeshRect() != builtRect_ || CanvasScale(*this) != builtScale_ || MeshOutdated();
}

void Graphic::Rebuild() {
    builtRect_ = MeshRect();
    builtScale_ = CanvasScale(*this);
    // Cleared before the mesh is built, so a setter called by OnPopulateMesh or an effect marks
    // the graphic for another build.
    dirty_ = false;
    DrawChanges::Note();
    MeshBuilder vh;
    OnPopulateMesh(vh);
    if (GameObject* go = gameObject())
        for (BaseMeshEffect* effect : go->GetComponents<BaseMeshEffect>()) effect->ModifyMesh(vh);
    vh.FillMesh(mesh_);
    ++rebuildCount_;
}

void Graphic::OnPopulateMesh(MeshBuilder& vh) {
    vh.Clear();
    Rect r = MeshRect();
    Color32 c = Color32::FromColor(color());
    UIVertex q[4] = {{{r.xMin(), r.yMin()}, c, {0, 0}},
                     {{r.xMin(), r.yMax()}, c, {0, 1}},
                     {{r.xMax(), r.yMax()}, c, {1, 1}},
                     {{r.xMax(), r.yMin()}, c, {1, 0}}};
    vh.AddVertexQuad(q);
}

void Graphic::CopyFrom(const Component& original, const CopyMap& map) {
    Behaviour::CopyFrom(original, map);
    CopyMembers(*this, original, &Graphic::color_, &Graphic::raycastTarget_);
    SetAllDirty();
}

}  // namespace vanto::ui
