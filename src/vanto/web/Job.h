#pragma once
// Keeps curl out of the public headers: included by the web module's own files only.
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vanto/web/FileSink.h"

namespace vanto {
class WebRequest;
}

namespace vanto::web_detail {

struct ServiceCore;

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
    std::shared_ptr<FileSink> sink;  // the body goes to a file (see FileSink)
    int64_t stallMs = 0;             // no bytes for this long ends the transfer; 0: never
    uint64_t maxBody = 0;            // a body longer than this ends the transfer; 0: no limit
    int64_t minRate = 0;             // bytes a second, on average over minRateSeconds; 0: no minimum
    int64_t minRateSeconds = 0;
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
    std::string sinkFailure;  // why the body could not go to its file
    uint64_t received = 0;  // body bytes of this answer
    bool tooLarge = false;
    std::chrono::steady_clock::time_point lastActivity;
    bool stalled = false;
    ProgressSnapshot lastProgress;

    // Guarded by ServiceCore::mutex.
    ProgressSnapshot sharedProgress;
    bool progressQueued = false;

    // Main thread only.
    std::weak_ptr<WebRequest> owner;
};

}  // namespace vanto::web_detail
