/*
 * Resolves pooled weak references, where a target that has expired and one that still exists but
 * is destroyed both count as gone.
 */
#include "zelua/assets/WeakReference.h"

namespace AssetBundles {

bool WeakReference::IsAlive() const {
    auto s = target.lock();
    return s && !s->IsDestroyed();
}

std::shared_ptr<vanto::Object> WeakReference::Target() const {
    auto s = target.lock();
    if (!s || s->IsDestroyed()) return nullptr;
    return s;
}

std::shared_ptr<WeakReference> WeakReferenceUtility::Get(const std::shared_ptr<vanto::Object>& target) {
    std::shared_ptr<WeakReference> w = Pool.Get();
    w->target = target;
    return w;
}

// Clearing first means an idle pooled holder keeps no control block alive.
void WeakReferenceUtility::Recover(const std::shared_ptr<WeakReference>& w) {
    if (!w) return;
    w->target.reset();
    Pool.Recycle(w);
}

}  // namespace AssetBundles
