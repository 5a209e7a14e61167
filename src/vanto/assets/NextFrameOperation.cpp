/*
 * Reports completion by comparing the engine's frame count with the count stored at construction.
 */
#include "vanto/assets/NextFrameOperation.h"

#include "vanto/core/Engine.h"

namespace vanto {

NextFrameOperation::NextFrameOperation() {
    Engine* e = Engine::Current();
    // -1 records that no engine was running, which IsDone() treats as done even if one starts
    // later.
    createdFrame_ = e ? e->frameCount() : -1;
}

bool NextFrameOperation::IsDone() const {
    Engine* e = Engine::Current();
    return !e || createdFrame_ < 0 || e->frameCount() > createdFrame_;
}

}  // namespace vanto
