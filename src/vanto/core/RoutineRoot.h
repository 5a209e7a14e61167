#pragma once
// Internal: a top-level routine owned by a behaviour.
#include <memory>

#include "vanto/core/Routine.h"

namespace vanto {

struct RoutineRoot : std::enable_shared_from_this<RoutineRoot> {
    Routine routine;
    Behaviour* owner = nullptr;
    bool cancelled = false;
};

// The routine being resumed on this thread (set by the engine around every resume).
RoutineRoot* CurrentRoutineRoot();
void SetCurrentRoutineRoot(RoutineRoot* root);

}  // namespace vanto
