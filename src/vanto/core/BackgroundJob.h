#pragma once
// Work too long for one frame, run on a thread of its own while routines wait for it frame by frame:
//
//   auto job = vanto::BackgroundJob::Start([state] { state->result = Parse(state->bytes); });
//   co_await job;   // resumes in the first frame after the work has finished
//
// The work must own what it touches (shared pointers, copies): the waiting routine may be ended, and its
// frame destroyed, while the work still runs. An exception escaping the work is kept and rethrown by
// Rethrow() on the waiting side.
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

#include "vanto/base/AsyncOperation.h"

namespace vanto {

class BackgroundJob : public AsyncOperation {
  public:
    static std::shared_ptr<BackgroundJob> Start(std::function<void()> work);
    bool IsDone() const override { return done_.load(std::memory_order_acquire); }
    // A job about to finish is waited for while the frame's immediate-work allowance lasts, rather than a
    // whole frame: small work, such as a small game's manifest, then costs its routine no frame.
    void AdvanceNow() const override;
    // Blocks until the work has finished (for an owner that must not let it outlive what it reads).
    void Wait() const;
    // After IsDone(): rethrows what the work threw, if anything.
    void Rethrow() const;

  private:
    std::atomic<bool> done_{false};
    std::exception_ptr error_;
    mutable std::mutex mutex_;
    mutable std::condition_variable finished_;
};

}  // namespace vanto
