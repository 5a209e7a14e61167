#pragma once
// The waitable operation of bundle loaders, asset loaders and web requesters: a step routine that
// awaits one resumes in the first frame in which it is done.
#include <memory>

#include "vanto/base/AsyncOperation.h"

namespace AssetBundles {

class ResourceAsyncOperation : public vanto::AsyncOperation,
                               public std::enable_shared_from_this<ResourceAsyncOperation> {
  public:
    // Called once per frame by the bundle manager while the operation is being processed.
    virtual void Update() = 0;
    bool IsDone() const override = 0;
    float Progress() const override = 0;
    // Runs the bundle manager's late pass at once, which starts queued requests and finishes what
    // completes without waiting.
    void AdvanceNow() const override;
    virtual void Dispose() {}

    bool isDone() const { return IsDone(); }
    float progress() const { return Progress(); }

    // Enumerator protocol of a step routine: no current value, advance while not done.
    const void* Current() const { return nullptr; }
    bool MoveNext() const { return !IsDone(); }
    void Reset() {}
};

}  // namespace AssetBundles
