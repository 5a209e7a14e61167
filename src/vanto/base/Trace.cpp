/*
 * Keeps one process-wide recorder pointer, which Install replaces and each new Scope reads once.
 */
#include "vanto/base/Trace.h"

#include <atomic>

namespace vanto::trace {

namespace {
std::atomic<Recorder*> g_recorder{nullptr};
}

Recorder* Current() { return g_recorder.load(std::memory_order_relaxed); }
void Install(Recorder* recorder) { g_recorder.store(recorder, std::memory_order_relaxed); }

}  // namespace vanto::trace
