#pragma once
// Shared between WebRequest and WebService only; keeps curl out of the public headers.
#include <curl/curl.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vanto/crypto/Crypto.h"
#include "vanto/web/WebRequest.h"

namespace vanto {
class BodyFilter;
}

namespace vanto::web_detail {

inline constexpr const char* kAbortedText = "Request aborted";

struct Outcome {
    WebRequestResult result = WebRequestResult::ConnectionError;
    std::string error;
    long code = 0;
    std::vector<uint8_t> body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// The file end of a FileReceiver. Set up on the main thread before sending; then touched only by
// the transfer thread until the completion is queued, and read on the main thread after delivery.
struct FileSink {
    std::string path;
    std::shared_ptr<BodyFilter> filter;
    uint64_t resumeFrom = 0;
    std::string ifRange;
    std::string recordPath;  // "" without a resume record

    std::string validator;   // of the answer being written, for the record
    uint64_t bodyLength = 0;

    int fd = -1;
    bool opened = false;   // a successful answer's body is going to the file
    bool resumed = false;  // ... continuing the bytes already there
    std::vector<uint8_t> head;  // held back until the filter has seen its head
    std::vector<uint8_t> scratch;
    bool begun = false;
    uint64_t size = 0;     // bytes in the file
    crypto::Sha256Stream sha;
    std::array<uint8_t, 32> digest{};
    std::string error;     // why the body could not be written

    // Decides where the body of an answer with `status` goes and opens the file for it. False (with
    // `error`) when the answer cannot continue the file.
    bool Open(long status, const std::vector<std::pair<std::string, std::string>>& headers, bool local);
    bool Write(const uint8_t* data, size_t n);
    // Unscrambles, hashes and writes one piece of the body.
    bool Store(std::vector<uint8_t>& piece);
    // The resume record of the answer being written (see FileReceiver::RecordResumeAt).
    void WriteRecord();
    // Writes what is held back and closes the file; false (with `error`) on a write failure.
    bool Finish();
    void Close();
    ~FileSink() { Close(); }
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
    bool sinkFailed = false;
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

// A local file's contents as a finished transfer, into `sink` when there is one.
Outcome ReadLocalFile(const std::string& path, FileSink* sink);
// "file://" URLs and bare paths: the path to read.
bool LocalPathOf(const std::string& url, std::string& path);

}  // namespace vanto::web_detail
