#pragma once
// Shared between WebRequest and WebService only; keeps curl out of the public headers.
#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vanto/web/WebRequest.h"

namespace vanto::web_detail {

inline constexpr const char* kAbortedText = "Request aborted";

struct Outcome {
    WebRequestResult result = WebRequestResult::ConnectionError;
    std::string error;
    long code = 0;
    std::vector<uint8_t> body;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct ProgressSnapshot {
    int64_t dlNow = 0, dlTotal = 0, ulNow = 0, ulTotal = 0;
    bool operator==(const ProgressSnapshot&) const = default;
};

// One sent request as the two threads see it. Each section is touched only by its owner.
struct Job : std::enable_shared_from_this<Job> {
    // Fixed before the job is queued; read by the transfer thread.
    std::string url;
    std::string method;
    std::vector<std::string> headerLines;  // "Name: value"
    std::vector<uint8_t> upload;
    int timeoutSeconds = 0;
    bool local = false;  // read from disk
    std::string path;
    std::atomic<bool> abortRequested{false};

    // Transfer thread only.
    ServiceCore* core = nullptr;
    CURL* easy = nullptr;
    curl_slist* slist = nullptr;
    char errbuf[CURL_ERROR_SIZE] = {};
    std::string reason;
    std::vector<uint8_t> body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool outOfMemory = false;
    ProgressSnapshot lastProgress;

    // Guarded by ServiceCore::mutex.
    ProgressSnapshot sharedProgress;
    bool progressQueued = false;

    // Main thread only.
    std::weak_ptr<WebRequest> owner;
};

struct Completion {
    std::shared_ptr<Job> job;
    Outcome outcome;
};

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

    void RequestAbort(const std::shared_ptr<Job>& job) {
        job->abortRequested = true;
        std::lock_guard lock(mutex);
        if (stopping) return;
        toAbort.push_back(job);
        curl_multi_wakeup(multi);
    }
};

const char* StandardReasonPhrase(long code);

}  // namespace vanto::web_detail
