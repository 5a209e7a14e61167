#pragma once
// Weak references to cached assets, and the pool they come from.
#include <memory>

#include "vanto/core/Object.h"
#include "zelua/assets/ObjectPool.h"

namespace AssetBundles {

// A weak reference to an asset; pooled so that refilling the asset cache does not allocate.
class WeakReference {
  public:
    std::weak_ptr<vanto::Object> target;
    // The target still exists and has not been destroyed.
    bool IsAlive() const;
    std::shared_ptr<vanto::Object> Target() const;
};

class WeakReferenceUtility {
  public:
    static std::shared_ptr<WeakReference> Get(const std::shared_ptr<vanto::Object>& target);
    static void Recover(const std::shared_ptr<WeakReference>& w);
    static size_t PoolCount() { return Pool.Count(); }

  private:
    static inline ObjectPool<WeakReference> Pool;
};

}  // namespace AssetBundles
