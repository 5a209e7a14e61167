#include "vanto/core/BackgroundJob.h"

#include "vanto/core/Routine.h"

#include <chrono>
#include <thread>

namespace vanto {

std::shared_ptr<BackgroundJob> BackgroundJob::Start(std::function<void()> work) {
    auto job = std::make_shared<BackgroundJob>();
    // Detached: the job object (held by the thread) outlives whichever side finishes last.
    std::thread([job, work = std::move(work)]() mutable {
        // What the work holds is let go before it reports done: a waiter that goes on may take it for its own.
        std::function<void()> run = std::move(work);
        try {
            run();
        } catch (...) {
            job->error_ = std::current_exception();
        }
        run = nullptr;
        {
            std::lock_guard lock(job->mutex_);
            job->done_.store(true, std::memory_order_release);
        }
        job->finished_.notify_all();
    }).detach();
    return job;
}

void BackgroundJob::AdvanceNow() const {
    const std::chrono::duration<double> wait(FrameTimeLeft());
    std::unique_lock lock(mutex_);
    finished_.wait_for(lock, wait, [this] { return IsDone(); });
}

void BackgroundJob::Wait() const {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return IsDone(); });
}

void BackgroundJob::Rethrow() const {
    if (IsDone() && error_) std::rethrow_exception(error_);
}

}  // namespace vanto
