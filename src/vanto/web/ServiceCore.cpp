/*
 * Sets the job's abort flag, then, unless stopping, queues it and wakes curl's multi handle under
 * the mutex.
 */
#include "vanto/web/ServiceCore.h"

namespace vanto::web_detail {

void ServiceCore::RequestAbort(const std::shared_ptr<Job>& job) {
    job->abortRequested = true;
    std::lock_guard lock(mutex);
    if (stopping) return;
    toAbort.push_back(job);
    curl_multi_wakeup(multi);
}

}  // namespace vanto::web_detail
