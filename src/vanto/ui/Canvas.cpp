#include "vanto/ui/Canvas.h"

#include <optional>

#include "vanto/core/Application.h"
#include "vanto/core/Engine.h"
#include "vanto/ui/Graphic.h"
#include "vanto/ui/LayoutSystem.h"
#include "vanto/ui/FontLibrary.h"

namespace vanto::ui {

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

void Canvas::DriveRootRect() {
    RectTransform* rt = gameObject() ? gameObject()->rectTransform() : nullptr;
    if (!rt || !isRootCanvas() || renderMode_ == RenderMode::WorldSpace) return;
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float s = scaleFactor_;
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({0, 0});
    rt->set_pivot({0.5f, 0.5f});
    rt->set_sizeDelta({w / s, h / s});
    rt->set_localScale({s, s, s});
    rt->set_localPosition({w / 2, h / 2, 0});
}

void Canvas::LateUpdate() {
    // Only dirty graphics rebuild, so a second canvas finds little left to do.
    ForceUpdateCanvases();
}

void Canvas::CopyFrom(const Component& original, const CopyMap& map) {
    Behaviour::CopyFrom(original, map);
    CopyMembers(*this, original, &Canvas::scaleFactor_, &Canvas::renderMode_, &Canvas::sortingOrder_);
}

namespace {

// What the canvas pass reads besides the scene: a pass that changed nothing, with none of this moved
// since, would change nothing again, so an unchanged frame costs one comparison instead of a walk.
struct PassInputs {
    const Engine* engine = nullptr;
    uint64_t changes = 0;
    uint64_t atlas = 0;
    int width = 0, height = 0;
    bool operator==(const PassInputs&) const = default;
};

PassInputs CurrentInputs(const Engine* e) {
    return {e, DrawChanges::count(), FontLibrary::AtlasGeneration(), Screen::width(), Screen::height()};
}

std::optional<PassInputs> g_settled;

}  // namespace

void Canvas::ForceUpdateCanvases() {
    Engine* e = Engine::Current();
    if (!e) return;
    const PassInputs before = CurrentInputs(e);
    if (g_settled == before) return;
    g_settled.reset();
    auto objects = e->AllObjects();
    for (GameObject* go : objects)
        if (go->activeInHierarchy())
            for (Canvas* c : go->GetComponents<Canvas>())
                if (c->isActiveAndEnabled()) c->DriveRootRect();
    // Layout sets rectangles, so it goes before the meshes that are built over them.
    LayoutSystem::Update();
    for (GameObject* go : objects) {
        if (!go->activeInHierarchy() || go->IsPendingDestroy()) continue;
        for (Graphic* g : go->GetComponents<Graphic>())
            if (g->isActiveAndEnabled() && g->NeedsRebuild()) g->Rebuild();
    }
    // A pass that did something runs once more: what it set may be read by a graphic built before it.
    if (CurrentInputs(e) == before) g_settled = before;
}

}  // namespace vanto::ui
