/*
 * Flattens the active canvases into one list of graphics: RootCanvasesInOrder picks and sorts the
 * roots, and Walk goes down each tree, adding an object's graphics before those of its children.
 */
#include "vanto/ui/UIDrawOrder.h"

#include <algorithm>

#include "vanto/core/Engine.h"
#include "vanto/ui/Canvas.h"
#include "vanto/ui/Graphic.h"

namespace vanto::ui {

std::vector<Canvas*> RootCanvasesInOrder() {
    std::vector<Canvas*> roots;
    Engine* e = Engine::Current();
    if (!e) return roots;
    for (GameObject* go : e->AllObjects()) {
        if (!go->activeInHierarchy() || go->IsPendingDestroy()) continue;
        for (Canvas* c : go->GetComponents<Canvas>())
            if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    }
    // The sort must be stable so that equal orders keep the sequence of AllObjects.
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    return roots;
}

namespace {

void Walk(Transform* t, Canvas* root, std::vector<DrawItem>& out) {
    GameObject* go = t->gameObject();
    // Returning here drops the whole subtree. activeSelf is enough, since the ancestors were
    // checked on the way down.
    if (!go->activeSelf() || go->IsPendingDestroy()) return;
    for (Graphic* g : go->GetComponents<Graphic>())
        if (g->isActiveAndEnabled()) out.push_back({g, root});
    for (Transform* child : t->children()) Walk(child, root, out);
}

}  // namespace

std::vector<DrawItem> CollectDrawOrder() {
    std::vector<DrawItem> out;
    for (Canvas* c : RootCanvasesInOrder()) Walk(c->transform(), c, out);
    return out;
}

}  // namespace vanto::ui
