/*
 * Runs curl transfers and local file reads on one worker thread and hands their outcomes to the
 * requests on the thread that calls DeliverCompletions. Submit copies a request into a Job and
 * queues it; RunTransfers starts, aborts and drives the jobs while the curl callbacks fill them,
 * and an ended job is pushed as a Completion for its owner. The queues, the stop flag and the
 * shared progress are guarded by the core's mutex. The inflight map is not: it belongs to the
 * submitting and delivering side. While the worker runs, it alone touches the curl handles, apart
 * from curl_multi_wakeup, which other threads may call.
 */
#include "vanto/web/WebService.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "vanto/core/Log.h"
#include "vanto/web/FileReceiver.h"
#include "vanto/web/WebInternal.h"
#include "vanto/web/WebRequest.h"

namespace vanto {

using web_detail::Completion;
using web_detail::Job;
using web_detail::Outcome;
using web_detail::ProgressSnapshot;
using web_detail::ServiceCore;

namespace {

// Not an owner: SetCurrent stores whatever it is given, and a service's destructor clears the
// pointer if it still refers to that service.
std::atomic<WebService*> g_current{nullptr};

void GlobalInitOnce() {
    // The function-local static runs the initialisation once per process, even when two services
    // are constructed at the same time.
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!ok) Debug::LogError("WebService: curl_global_init failed");
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != Lower(prefix[i])) return false;
    return true;
}

// "file://" URLs hold the path right after the scheme ("file:///abs" is "/abs", "file://rel" is
// "rel"), the inverse of how local URLs are built; anything without a scheme is a path as well.
std::optional<std::string> LocalPathOfUrl(const std::string& url) {
    if (StartsWithIgnoreCase(url, "file://")) return url.substr(7);
    size_t sep = url.find("://");
    if (sep != std::string::npos && sep > 0) {
        bool scheme = true;
        for (size_t i = 0; i < sep; ++i) {
            char c = url[i];
            bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
            if (!(letter || (i > 0 && other))) scheme = false;
        }
        if (scheme) return std::nullopt;
    }
    return url;
}

// The end also loses CR and LF, because curl passes header lines with their line ending. The
// result points into the input and lives no longer than it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Reads the whole file into the body, or through the sink in pieces of up to 64 KiB. It starts out
// as ConnectionError, so open and read failures need only their text, while sink failures change
// the result to DataProcessingError. It runs on the worker for queued jobs and on the caller's
// thread for SendWebRequest's immediate reads, so it keeps no shared state of its own.
Outcome ReadLocalFileTo(const std::string& path, web_detail::FileSink* sink) {
    Outcome out;
    out.result = WebRequestResult::ConnectionError;
    if (path.empty()) {
        out.error = "Cannot read file: the path is empty";
        return out;
    }
    // The error number comes in as an argument because building the message could itself change
    // errno.
    auto failure = [&](int err) {
        out.error = "Cannot read file \"" + path + "\": " + std::generic_category().message(err);
        return out;
    };
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failure(errno);
    // Closes the descriptor on each way out from here, exceptions included. It is declared after
    // the check above, so it never holds -1.
    struct FdGuard {
        int fd;
        ~FdGuard() { ::close(fd); }
    } guard{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return failure(errno);
    // A directory can be opened for reading and would fail only at the first read; this ends it
    // before the sink is opened.
    if (S_ISDIR(st.st_mode)) return failure(EISDIR);
    try {
        std::vector<uint8_t> body;
        auto sinkFailure = [&](const Status& failed) {
            out.result = WebRequestResult::DataProcessingError;
            out.error = failed.reason();
            return out;
        };
        if (sink) {
            // Opening before the first read means that an empty file also goes through Open and
            // Finish.
            if (Status opened = sink->Open(0, {}, true); !opened) return sinkFailure(opened);
        }
        // The size is only a hint for the allocation. The loop reads until end of file, so a file
        // that grows meanwhile, or reports size 0 yet has contents, is still read whole.
        if (!sink && st.st_size > 0) body.reserve(size_t(st.st_size));
        uint8_t chunk[65536];
        for (;;) {
            ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0) {
                // A signal interrupted the read before it returned data; that is no error, so it
                // is tried again.
                if (errno == EINTR) continue;
                return failure(errno);
            }
            if (n == 0) break;
            if (!sink) {
                body.insert(body.end(), chunk, chunk + n);
            } else if (Status written = sink->Write(chunk, size_t(n)); !written) {
                return sinkFailure(written);
            }
        }
        if (sink) {
            if (Status finished = sink->Finish(); !finished) return sinkFailure(finished);
        }
        out.result = WebRequestResult::Success;
        out.body = std::move(body);
    } catch (const std::bad_alloc&) {
        // Ends this one request. On the worker thread an escaping exception would terminate the
        // process.
        out.result = WebRequestResult::DataProcessingError;
        out.error = "Out of memory while reading \"" + path + "\"";
    }
    return out;
}

// The worker's way of reporting an end. It leaves the owner alone, since requests are changed on
// the delivering side, and completions are delivered in the order they are pushed.
void PushCompletion(ServiceCore* core, const std::shared_ptr<Job>& job, Outcome outcome) {
    std::lock_guard lock(core->mutex);
    core->completions.push_back(Completion{job, std::move(outcome)});
}

// After Abort, Complete finishes through FinishAborted and does not use this text, but the outcome
// must still be pushed because its delivery is what ends the request.
Outcome AbortedOutcome() {
    Outcome out;
    out.error = web_detail::kAbortedText;
    return out;
}

// Takes a piece of the body on the worker thread. Returning anything but n makes curl fail the
// transfer, so the reason is stored in the job first for FinishTransfer to report.
size_t OnBody(char* data, size_t size, size_t count, void* userdata) {
    auto* job = static_cast<Job*>(userdata);
    size_t n = size * count;
    job->lastActivity = std::chrono::steady_clock::now();
    job->received += n;
    if (job->maxBody > 0) {
        // Once the sink is marked resumed, the bytes before resumeFrom count as well: with
        // resumeFrom 600 and maxBody 1000, 400 received bytes still pass and one more ends the
        // transfer. Reaching the limit exactly is allowed.
        const uint64_t before = job->sink && job->sink->resumed ? job->sink->resumeFrom : 0;
        if (before + job->received > job->maxBody) {
            job->tooLarge = true;
            return 0;  // curl ends the transfer with a write error
        }
    }
    if (job->sink) {
        long status = 0;
        curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &status);
        // Only a successful answer's body goes to the file; an error page stays readable in memory.
        if (status >= 200 && status < 300) {
            // Called for each piece and once more in FinishTransfer, so Open has to accept being
            // called on a sink that is already open.
            Status stored = job->sink->Open(status, job->headers, false);
            if (stored) stored = job->sink->Write(reinterpret_cast<const uint8_t*>(data), n);
            if (!stored) {
                job->sinkFailure = stored.reason();
                return 0;
            }
            return n;
        }
    }
    // An exception must not pass through curl's C code, so it becomes a flag and a refused write.
    try {
        job->body.insert(job->body.end(), reinterpret_cast<uint8_t*>(data),
                         reinterpret_cast<uint8_t*>(data) + n);
    } catch (...) {
        job->outOfMemory = true;
        return 0;  // curl ends the transfer with a write error
    }
    return n;
}

// curl calls this once per header line, including the status line and the blank line that ends the
// block. Here too, a return other than n ends the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* userdata) {
    auto* job = static_cast<Job*>(userdata);
    size_t n = size * count;
    job->lastActivity = std::chrono::steady_clock::now();
    try {
        std::string_view line = Trim(std::string_view(data, n));
        if (line.substr(0, 5) == "HTTP/") {
            // A new response (redirect, 100 Continue) replaces what came before.
            job->headers.clear();
            job->reason.clear();
            // For "HTTP/1.1 404 Not Found" the spaces at 8 and 12 enclose the code and the rest is
            // the reason. "HTTP/2 200" has no second space, so the reason stays empty and
            // FinishTransfer falls back on the standard phrase if it needs one.
            size_t codeStart = line.find(' ');
            if (codeStart != std::string_view::npos) {
                size_t reasonStart = line.find(' ', codeStart + 1);
                if (reasonStart != std::string_view::npos) job->reason = Trim(line.substr(reasonStart + 1));
            }
        } else if (size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
            job->headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        }
    } catch (...) {
        job->outOfMemory = true;
        return 0;
    }
    return n;
}

// curl calls this often, even when nothing moved. Returning 0 lets the transfer go on; another
// value could end it.
int OnProgress(void* userdata, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
    auto* job = static_cast<Job*>(userdata);
    if (job->sink && job->sink->resumed) {
        // Progress of the whole file, not only of the part this answer carries.
        dlNow += curl_off_t(job->sink->resumeFrom);
        // With resumeFrom 600, 100 of 400 bytes becomes 700 of 1000. An unknown total is 0 and
        // must stay so, or the request would show a fraction of a made-up size.
        if (dlTotal > 0) dlTotal += curl_off_t(job->sink->resumeFrom);
    }
    ProgressSnapshot now{dlNow, dlTotal, ulNow, ulTotal};
    // lastProgress belongs to the worker, so an unchanged report costs no lock.
    if (now == job->lastProgress) return 0;
    job->lastProgress = now;
    try {
        std::lock_guard lock(job->core->mutex);
        job->sharedProgress = now;
        // The flag keeps the job in the queue at most once. Later reports overwrite sharedProgress
        // until DeliverCompletions takes the newest and clears the flag.
        if (!job->progressQueued) {
            job->progressQueued = true;
            job->core->progressed.push_back(job->shared_from_this());
        }
    } catch (...) {
        // Progress is advisory; a lost update is corrected by the next one or by completion.
    }
    return 0;
}

// Also cleans up after a StartTransfer that failed halfway, hence the null checks. The handle
// leaves the multi handle before it is destroyed, and the header list is freed last because curl
// uses it without copying it.
void ReleaseEasy(ServiceCore* core, Job& job) {
    if (job.easy) {
        curl_multi_remove_handle(core->multi, job.easy);
        curl_easy_cleanup(job.easy);
        job.easy = nullptr;
    }
    if (job.slist) {
        curl_slist_free_all(job.slist);
        job.slist = nullptr;
    }
}

// Hands the job to curl; on failure nothing is running and the reason is the request's error.
Status StartTransfer(ServiceCore* core, const std::shared_ptr<Job>& jobPtr) {
    Job& job = *jobPtr;
    job.core = core;
    CURL* e = curl_easy_init();
    if (!e) return Fail("Cannot create a transfer");
    // Stored before anything else can fail, so that ReleaseEasy finds it after an early return.
    job.easy = e;
    curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
    // CompleteFinishedJobs gets the job back from the handle through this pointer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &job);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.errbuf);
    // Keeps curl from using signals for its time-outs, which would not go together with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(e, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 32L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_2TLS));
    // Waiting for an existing connection pays only where HTTP/2 can multiplex (over TLS); on plain
    // HTTP/1.1 it would hold every parallel request until the first answer's headers arrive.
    if (StartsWithIgnoreCase(job.url, "https://")) curl_easy_setopt(e, CURLOPT_PIPEWAIT, 1L);
    curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "VantoEngine/1.0");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &job);
    // Progress reports are off in curl by default, so OnProgress would not be called without this.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &job);
    if (job.timeoutSeconds > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(job.timeoutSeconds) * 1000L);
    // Both values are needed for a rule. Breaking it ends the transfer with the same code as the
    // time-out above, and FinishTransfer tells the two apart by curl's message.
    if (job.minRate > 0 && job.minRateSeconds > 0) {
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, long(job.minRate));
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long(job.minRateSeconds));
    }

    static const char empty[] = "";
    // curl does not copy the body, so job.upload must stay unchanged until ReleaseEasy. An empty
    // vector may give a null pointer, which curl would take as a request to read the body from its
    // read callback.
    const char* uploadData = job.upload.empty() ? empty : reinterpret_cast<const char*>(job.upload.data());
    if (job.method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (job.method == "HEAD") {
        // Naming HEAD as a custom method instead would leave curl waiting for a body that does not
        // come.
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (job.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // The explicit size lets the body contain zero bytes; without it curl would measure up to
        // the first one.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(job.upload.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, uploadData);
    } else {
        // Method names are compared exactly, so "PUT", "DELETE" and also "get" end up here. A
        // body, if there is one, is sent the way a POST sends it, but under this method name.
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, job.method.c_str());
        if (!job.upload.empty()) {
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(job.upload.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, uploadData);
        }
    }

    bool hasExpect = false;
    for (const auto& line : job.headerLines) {
        // Submit writes a header with an empty value as "Expect;", so both spellings count as the
        // caller's own choice.
        if (StartsWithIgnoreCase(line, "expect:") || StartsWithIgnoreCase(line, "expect;")) hasExpect = true;
        // A failed append returns null and leaves the old list intact; keeping it in job.slist
        // until then lets ReleaseEasy free it.
        curl_slist* next = curl_slist_append(job.slist, line.c_str());
        if (!next) return Fail("Out of memory");
        job.slist = next;
    }
    // No 100-continue round trip before a body: servers rarely need it and it costs a wait.
    if (!hasExpect) {
        // A name with nothing after the colon tells curl to leave that header out.
        curl_slist* next = curl_slist_append(job.slist, "Expect:");
        if (!next) return Fail("Out of memory");
        job.slist = next;
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, job.slist);

    CURLMcode mc = curl_multi_add_handle(core->multi, e);
    if (mc != CURLM_OK) return Fail(curl_multi_strerror(mc));
    return {};
}

// Turns curl's result into an Outcome and settles the sink. It has to run before ReleaseEasy,
// since the status is read from the handle.
Outcome FinishTransfer(Job& job, CURLcode code) {
    Outcome out;
    long status = 0;
    curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
    out.code = status;
    if (code == CURLE_OK && job.sink && status >= 200 && status < 300) {
        // An empty body never reached OnBody: the file is still made (empty).
        Status finished = job.sink->Open(status, job.headers, false);
        if (finished) finished = job.sink->Finish();
        if (!finished) {
            job.sink->Close();
            out.headers = std::move(job.headers);
            out.result = WebRequestResult::DataProcessingError;
            out.error = finished.reason();
            return out;
        }
    } else if (job.sink) {
        // Reached when the transfer failed or the status is outside 200 to 299: the file is closed
        // without Finish.
        job.sink->Close();
    }
    if (code == CURLE_OK) {
        out.body = std::move(job.body);
        out.headers = std::move(job.headers);
        // An error status keeps its body and headers, so the caller can read the error page.
        // Statuses below 400, such as 304, count as success.
        if (status >= 400) {
            // Without a reason from the server, 404 gives "HTTP/1.1 404 Not Found", and an
            // unlisted code such as 499 gives just "HTTP/1.1 499". The prefix is fixed text,
            // whatever protocol was used.
            std::string reason = job.reason.empty() ? web_detail::StandardReasonPhrase(status) : job.reason;
            out.result = WebRequestResult::ProtocolError;
            out.error = "HTTP/1.1 " + std::to_string(status) + (reason.empty() ? "" : " " + reason);
        } else {
            out.result = WebRequestResult::Success;
        }
        return out;
    }
    out.headers = std::move(job.headers);
    // The job's own flags are tested before curl's code: when a callback refuses data, curl
    // reports just a write error, which would hide the cause.
    if (job.tooLarge) {
        out.result = WebRequestResult::DataProcessingError;
        out.error = "Response body larger than the " + std::to_string(job.maxBody) + " bytes expected";
    } else if (job.outOfMemory) {
        out.result = WebRequestResult::DataProcessingError;
        out.error = "Out of memory while receiving the response";
    } else if (!job.sinkFailure.empty()) {
        out.result = WebRequestResult::DataProcessingError;
        out.error = job.sinkFailure;
    } else if (code == CURLE_OPERATION_TIMEDOUT && job.minRate > 0 && job.errbuf[0] &&
               std::string_view(job.errbuf).find("too slow") != std::string_view::npos) {
        out.result = WebRequestResult::ConnectionError;
        out.error = "Transfer too slow: less than " + std::to_string(job.minRate) + " bytes a second over " +
                    std::to_string(job.minRateSeconds) + " s";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        out.result = WebRequestResult::ConnectionError;
        out.error = "Request timeout";
    } else {
        out.result = WebRequestResult::ConnectionError;
        // The buffer usually says more than the general text for the code, but curl may leave it
        // empty.
        out.error = job.errbuf[0] ? std::string(job.errbuf) : std::string(curl_easy_strerror(code));
    }
    return out;
}

using ActiveJobs = std::unordered_map<Job*, std::shared_ptr<Job>>;

// Gives each queued job its start or its immediate end. A local file is read to its end here, so
// the running transfers go on after it.
void StartJobs(ServiceCore* core, std::vector<std::shared_ptr<Job>>& starts, ActiveJobs& active) {
    for (auto& job : starts) {
        if (job->abortRequested) {
            PushCompletion(core, job, AbortedOutcome());
        } else if (job->local) {
            PushCompletion(core, job, ReadLocalFileTo(job->path, job->sink.get()));
        } else if (Status started = StartTransfer(core, job); !started) {
            // The job did not get into active, so this is the place where its half-built handle
            // and list are released.
            ReleaseEasy(core, *job);
            Outcome out;
            out.error = started.reason();
            PushCompletion(core, job, std::move(out));
        } else {
            // The stall interval counts from here, so time spent connecting is part of it.
            job->lastActivity = std::chrono::steady_clock::now();
            // curl and its callbacks hold plain pointers to the job; this shared_ptr keeps it
            // alive while they do.
            active.emplace(job.get(), job);
        }
    }
    starts.clear();
}

void AbortJobs(ServiceCore* core, std::vector<std::shared_ptr<Job>>& aborts, ActiveJobs& active) {
    for (auto& job : aborts) {
        auto it = active.find(job.get());
        if (it == active.end()) continue;  // already finished or never started here
        // Once the handle is gone, no callback can touch the job after its completion is pushed.
        ReleaseEasy(core, *job);
        PushCompletion(core, job, AbortedOutcome());
        active.erase(it);
    }
    aborts.clear();
}

void CompleteFinishedJobs(ServiceCore* core, ActiveJobs& active) {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(core->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        char* priv = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        auto* raw = reinterpret_cast<Job*>(priv);
        auto it = active.find(raw);
        if (it == active.end()) continue;
        // Keeps the job alive past the erase below, which drops the map's reference.
        std::shared_ptr<Job> job = it->second;
        active.erase(it);
        // The result is read from msg before ReleaseEasy, because the message does not outlive the
        // removal of its handle.
        Outcome out = FinishTransfer(*job, msg->data.result);
        ReleaseEasy(core, *job);
        PushCompletion(core, job, std::move(out));
    }
}

// A transfer that has received nothing for its stall interval ends; a slow one that keeps receiving
// goes on however long it takes. Returns how long the loop may sleep before the next one is due.
int EndStalledJobs(ServiceCore* core, ActiveJobs& active) {
    // The loop wakes at least about once a second. A job with stallMs 5000 that has been idle for
    // 4700 ms shortens the wait to 300.
    int waitMs = 1000;
    const auto now = std::chrono::steady_clock::now();
    // Collected first, as erasing from the map inside the loop over it would invalidate the
    // iterator in use.
    std::vector<std::shared_ptr<Job>> stalled;
    for (auto& [raw, job] : active) {
        if (job->stallMs <= 0) continue;
        // Only received headers and body data renew lastActivity; bytes sent by an upload do not.
        const int64_t idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - job->lastActivity).count();
        if (idle >= job->stallMs)
            stalled.push_back(job);
        else
            waitMs = int(std::min<int64_t>(waitMs, job->stallMs - idle));
    }
    for (auto& job : stalled) {
        active.erase(job.get());
        if (job->sink) job->sink->Close();
        Outcome out;
        out.result = WebRequestResult::ConnectionError;
        out.error = "Transfer stalled: no data for " + std::to_string(job->stallMs) + " ms";
        long status = 0;
        curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &status);
        out.code = status;
        out.headers = std::move(job->headers);
        ReleaseEasy(core, *job);
        PushCompletion(core, job, std::move(out));
    }
    return waitMs;
}

// The worker's loop, run until stopping is set. Jobs in active belong to this thread alone.
void RunTransfers(ServiceCore* core) {
    ActiveJobs active;
    std::vector<std::shared_ptr<Job>> starts, aborts;
    for (;;) {
        {
            // The queues are swapped out so the lock is held briefly. It must be free again before
            // the jobs are handled, since PushCompletion and OnProgress take the same mutex.
            std::lock_guard lock(core->mutex);
            if (core->stopping) break;
            starts.swap(core->toStart);
            aborts.swap(core->toAbort);
        }
        // Starts come before aborts, so a job that is queued and aborted within one pass is either
        // caught by abortRequested or already found in active.
        StartJobs(core, starts, active);
        AbortJobs(core, aborts, active);
        int running = 0;
        curl_multi_perform(core->multi, &running);
        CompleteFinishedJobs(core, active);
        // Checked after the finished jobs are taken out, so a transfer that has just ended is not
        // reported as stalled.
        const int waitMs = EndStalledJobs(core, active);
        // Sleeps until a socket is ready, a curl timer is due, or curl_multi_wakeup is called.
        curl_multi_poll(core->multi, nullptr, 0, std::max(1, waitMs), nullptr);
    }
    // Releases the remaining handles before the destructor cleans up the multi handle. No
    // completions are pushed; the destructor ends those requests itself.
    for (auto& [raw, job] : active) ReleaseEasy(core, *job);
}

}  // namespace

Outcome web_detail::ReadLocalFile(const std::string& path, FileSink* sink) {
    return ReadLocalFileTo(path, sink);
}

std::optional<std::string> web_detail::LocalPathOf(const std::string& url) {
    return LocalPathOfUrl(url);
}

// Unlisted codes give an empty string, not null, so the result can go straight into a std::string.
const char* web_detail::StandardReasonPhrase(long code) {
    switch (code) {
        case 100:
            return "Continue";
        case 101:
            return "Switching Protocols";
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 202:
            return "Accepted";
        case 203:
            return "Non-Authoritative Information";
        case 204:
            return "No Content";
        case 205:
            return "Reset Content";
        case 206:
            return "Partial Content";
        case 300:
            return "Multiple Choices";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 304:
            return "Not Modified";
        case 307:
            return "Temporary Redirect";
        case 308:
            return "Permanent Redirect";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 402:
            return "Payment Required";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 406:
            return "Not Acceptable";
        case 407:
            return "Proxy Authentication Required";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 410:
            return "Gone";
        case 411:
            return "Length Required";
        case 412:
            return "Precondition Failed";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 415:
            return "Unsupported Media Type";
        case 416:
            return "Range Not Satisfiable";
        case 417:
            return "Expectation Failed";
        case 418:
            return "I'm a teapot";
        case 421:
            return "Misdirected Request";
        case 422:
            return "Unprocessable Entity";
        case 423:
            return "Locked";
        case 424:
            return "Failed Dependency";
        case 425:
            return "Too Early";
        case 426:
            return "Upgrade Required";
        case 428:
            return "Precondition Required";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 451:
            return "Unavailable For Legal Reasons";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        case 505:
            return "HTTP Version Not Supported";
        case 506:
            return "Variant Also Negotiates";
        case 507:
            return "Insufficient Storage";
        case 508:
            return "Loop Detected";
        case 510:
            return "Not Extended";
        case 511:
            return "Network Authentication Required";
        default:
            return "";
    }
}

WebService::WebService() : core_(std::make_shared<ServiceCore>()) {
    GlobalInitOnce();
    core_->multi = curl_multi_init();
    if (!core_->multi) throw std::runtime_error("WebService: curl_multi_init failed");
    // Started last, because the loop uses the multi handle at once. The plain pointer stays valid,
    // as the destructor joins the thread before core_ is let go.
    thread_ = std::thread(RunTransfers, core_.get());
}

WebService::~WebService() {
    {
        std::lock_guard lock(core_->mutex);
        // Set under the lock the loop reads it with; the wakeup then ends a poll that could
        // otherwise sleep up to a second.
        core_->stopping = true;
        curl_multi_wakeup(core_->multi);
    }
    // The multi handle may be cleaned up only after the worker has stopped using it and has
    // removed its transfers.
    thread_.join();
    curl_multi_cleanup(core_->multi);
    core_->multi = nullptr;
    {
        std::lock_guard lock(core_->mutex);
        core_->toStart.clear();
        core_->toAbort.clear();
        core_->completions.clear();
        core_->progressed.clear();
    }
    // Requests still in flight end as aborted, including those whose finished result was waiting
    // in the queue cleared above. The map is emptied first, so it no longer lists jobs while their
    // owners are being ended.
    auto inflight = std::move(core_->inflight);
    core_->inflight.clear();
    for (auto& [raw, job] : inflight)
        if (auto owner = job->owner.lock()) owner->FinishAborted();
    WebService* self = this;
    // Clears the pointer only if this service is the current one; another set in the meantime
    // stays.
    g_current.compare_exchange_strong(self, nullptr);
}

WebService* WebService::Current() {
    return g_current.load();
}

void WebService::SetCurrent(WebService* service) {
    g_current.store(service);
}

// Copies what the transfer needs, so the worker does not read the request and uploadData() stays
// available to the caller. It is to be called on the thread that delivers, because inflight is
// changed without the lock.
void WebService::Submit(const std::shared_ptr<WebRequest>& request) {
    auto job = std::make_shared<Job>();
    job->url = request->url_;
    job->method = request->method_;
    job->upload = request->upload_;
    job->timeoutSeconds = request->timeout_;
    job->stallMs = request->stallMs_;
    job->maxBody = request->maxBody_;
    job->minRate = request->minRate_;
    job->minRateSeconds = request->minRateSeconds_;
    for (const auto& [name, value] : request->reqHeaders_)
        job->headerLines.push_back(value.empty() ? name + ";"
                                                 : name + ": " + value);  // "Name;" sends it empty
    if (std::optional<std::string> path = LocalPathOfUrl(job->url)) {
        job->local = true;
        job->path = std::move(*path);
    }
    if (auto* file = dynamic_cast<FileReceiver*>(request->handler_.get())) {
        job->sink = file->sink_;
        // With resumeFrom 600 the header is "Range: bytes=600-". If-Range asks the server to send
        // the whole file instead when it has changed since the first part was loaded.
        if (job->sink->resumeFrom > 0 && !job->local) {
            job->headerLines.push_back("Range: bytes=" + std::to_string(job->sink->resumeFrom) + "-");
            if (!job->sink->ifRange.empty()) job->headerLines.push_back("If-Range: " + job->sink->ifRange);
        }
    }
    // The links between request and job are in place before the job is queued, because
    // DeliverCompletions passes on an outcome only when both agree.
    job->owner = request;
    request->core_ = core_;
    request->job_ = job;
    core_->inflight.emplace(job.get(), job);
    std::lock_guard lock(core_->mutex);
    core_->toStart.push_back(std::move(job));
    // If the worker is not polling yet, its next poll returns at once, so a job queued between its
    // swap and its poll does not wait.
    curl_multi_wakeup(core_->multi);
}

// Takes both queues under one lock and then works without it, so a body receiver can submit or
// abort requests from inside this call. What those produce is left for a later delivery.
void WebService::DeliverCompletions() {
    std::vector<Completion> completions;
    std::vector<std::pair<std::shared_ptr<Job>, ProgressSnapshot>> progress;
    {
        std::lock_guard lock(core_->mutex);
        completions.swap(core_->completions);
        progress.reserve(core_->progressed.size());
        for (auto& job : core_->progressed) {
            // Cleared under the lock that took the snapshot, so the next change queues the job
            // again.
            job->progressQueued = false;
            ProgressSnapshot snapshot = job->sharedProgress;
            progress.emplace_back(std::move(job), snapshot);
        }
        core_->progressed.clear();
    }
    // Progress goes first, because Complete makes a request ignore later updates. The job_
    // comparison skips requests that have already let go of this job.
    for (auto& [job, p] : progress)
        if (auto owner = job->owner.lock(); owner && owner->job_ == job)
            owner->ApplyProgress(p.dlNow, p.dlTotal, p.ulNow, p.ulTotal);
    for (auto& c : completions) {
        // Erased even when the owner is gone, and before Complete, so a receiver that asks for
        // ActiveRequestCount no longer counts its own request.
        core_->inflight.erase(c.job.get());
        if (auto owner = c.job->owner.lock(); owner && owner->job_ == c.job)
            owner->Complete(std::move(c.outcome));
    }
}

std::size_t WebService::PendingCompletionCount() const {
    std::lock_guard lock(core_->mutex);
    return core_->completions.size();
}

// Counts jobs from Submit until their delivery, so aborted and disposed requests are included
// until then. It takes no lock and belongs on the submitting and delivering thread.
std::size_t WebService::ActiveRequestCount() const {
    return core_->inflight.size();
}

}  // namespace vanto
