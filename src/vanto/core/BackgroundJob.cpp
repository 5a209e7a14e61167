#include "vanto/core/BackgroundJob.h"

#include <thread>

namespace vanto {

std::shared_ptr<BackgroundJob> BackgroundJob::Start(std::function<void()> work) {
    auto job = std::make_shared<BackgroundJob>();
    // Detached: the job object (held by the thread) outlives whichever side finishes last.
    std::thread([job, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            job->error_ = std::current_exception();
        }
        job->done_.store(true, std::memory_order_release);
    }).detach();
    return job;
}

void BackgroundJob::Rethrow() const {
    if (IsDone() && error_) std::rethrow_exception(error_);
}

}  // namespace vanto
