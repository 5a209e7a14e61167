#pragma once
// Included by the web module's own files only: it brings curl along.
#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "vanto/web/Job.h"
#include "vanto/web/Outcome.h"

namespace vanto::web_detail {

struct Completion {
    std::shared_ptr<Job> job;
    Outcome outcome;
};

// What the main thread and the transfer thread of one web service share.
struct ServiceCore {
    mutable std::mutex mutex;
    // Guarded by mutex. `multi` is only woken while not stopping; it is freed after the thread ends.
    bool stopping = false;
    CURLM* multi = nullptr;
    std::vector<std::shared_ptr<Job>> toStart;
    std::vector<std::shared_ptr<Job>> toAbort;
    std::vector<Completion> completions;
    std::vector<std::shared_ptr<Job>> progressed;

    // Main thread only: sent and not yet delivered.
    std::unordered_map<Job*, std::shared_ptr<Job>> inflight;

    // Any thread: the transfer thread ends the job at its next turn.
    void RequestAbort(const std::shared_ptr<Job>& job);
};

}  // namespace vanto::web_detail
