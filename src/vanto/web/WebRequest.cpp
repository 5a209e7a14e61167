/*
 * Holds a request's setup, hands it over when sent and stores the outcome that comes back. The
 * setters write until sent_ is set; SendWebRequest then reads a local file on the spot, ends
 * without a service, or gives the request to WebService, which fills core_ and job_. The outcome
 * returns through Complete, or FinishAborted for an abort; both set done_ and let go of job_ and
 * core_. Once done_ is set, later outcomes and progress are ignored. No field is locked here,
 * because the worker thread deals with the Job and not with the request.
 */
#include "vanto/web/WebRequest.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "vanto/web/FileReceiver.h"
#include "vanto/web/WebInternal.h"
#include "vanto/web/WebService.h"

namespace vanto {

namespace {

// Folds ASCII letters only, whatever the locale. The size test must come first: this form of
// std::equal reads as many characters of b as a has.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// Works byte by byte, so a two-byte UTF-8 character becomes two escapes: C3 A9 gives "%C3%A9". The
// unsigned char matters, as a negative c >> 4 would index before the start of hex.
void AppendFormEncoded(std::string& out, std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '*') {
            out += char(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
}

template <typename Fields>
std::string EncodeFields(const Fields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // Testing out is enough to find the first field, since even an empty name and value leave
        // a "=": {"",""} and {"a","1"} give "=&a=1".
        if (!out.empty()) out += '&';
        AppendFormEncoded(out, name);
        out += '=';
        AppendFormEncoded(out, value);
    }
    return out;
}

// 50 of 200 gives 0.25, 300 of 200 is held at 1, and an unknown total (0 or less) gives 0 instead
// of a division by zero.
float Fraction(int64_t now, int64_t total) {
    if (total <= 0) return 0.0f;
    return std::clamp(float(double(now) / double(total)), 0.0f, 1.0f);
}

}  // namespace

const char* WebRequestResultName(WebRequestResult result) {
    switch (result) {
        case WebRequestResult::InProgress:
            return "InProgress";
        case WebRequestResult::Success:
            return "Success";
        case WebRequestResult::ConnectionError:
            return "ConnectionError";
        case WebRequestResult::ProtocolError:
            return "ProtocolError";
        case WebRequestResult::DataProcessingError:
            return "DataProcessingError";
    }
    return "InProgress";
}

WebRequest::WebRequest(Token, std::string url, std::string method)
    : url_(std::move(url)), method_(std::move(method)) {}

WebRequest::~WebRequest() {
    // Nobody can read the result any more; only the transfer needs stopping.
    if (job_ && !done_) core_->RequestAbort(job_);
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return Create(std::move(url), "GET");
}

// The body is sent as given, without encoding. With an empty contentType no header is set here,
// and curl then adds its own form-urlencoded default to a POST.
std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
    auto request = Create(std::move(url), "POST");
    request->upload_.assign(body.begin(), body.end());
    if (!contentType.empty()) request->SetRequestHeader("Content-Type", contentType);
    return request;
}

std::shared_ptr<WebRequest> WebRequest::PostForm(std::string url, const FormFields& fields) {
    return Post(std::move(url), EncodeForm(fields), kFormContentType);
}

std::shared_ptr<WebRequest> WebRequest::Create(std::string url, std::string method) {
    return std::make_shared<WebRequest>(Token{}, std::move(url), std::move(method));
}

std::string WebRequest::EncodeForm(const FormFields& fields) {
    return EncodeFields(fields);
}
std::string WebRequest::EncodeForm(const std::map<std::string, std::string>& fields) {
    return EncodeFields(fields);
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    // A line break would start another header line in the request. Both checks come before the
    // sent_ test, so bad input throws even after sending.
    if (name.empty() || name.find_first_of(":\r\n") != std::string_view::npos)
        throw std::invalid_argument("invalid request header name: " + std::string(name));
    if (value.find_first_of("\r\n") != std::string_view::npos)
        throw std::invalid_argument("invalid value for request header " + std::string(name));
    if (sent_) return;
    for (auto& [n, v] : reqHeaders_) {
        if (EqualsIgnoreCase(n, name)) {
            v = value;
            return;
        }
    }
    reqHeaders_.emplace_back(name, value);
}

std::optional<std::string> WebRequest::GetRequestHeader(std::string_view name) const {
    for (const auto& [n, v] : reqHeaders_)
        if (EqualsIgnoreCase(n, name)) return v;
    return std::nullopt;
}

void WebRequest::set_uploadData(std::vector<uint8_t> body) {
    if (!sent_) upload_ = std::move(body);
}

void WebRequest::set_timeout(int seconds) {
    if (!sent_) timeout_ = std::max(0, seconds);
}

void WebRequest::set_stallTimeout(double seconds) {
    // Rounds to whole milliseconds, but keeps a tiny positive value from becoming "never": 0.0001
    // s rounds to 0 and is raised to 1 ms.
    if (!sent_) stallMs_ = seconds > 0 ? std::max<int64_t>(1, int64_t(seconds * 1000.0 + 0.5)) : 0;
}

void WebRequest::SetBodyReceiver(std::shared_ptr<BodyReceiver> handler) {
    if (!sent_) handler_ = std::move(handler);
}

std::shared_ptr<WebRequest> WebRequest::SendWebRequest() {
    // Needs an owning shared_ptr, which the factories provide; shared_from_this throws without
    // one.
    auto self = shared_from_this();
    if (sent_) return self;
    sent_ = true;
    std::optional<std::string> path = readLocalAtOnce_ ? web_detail::LocalPathOf(url_) : std::nullopt;
    if (path) {
        auto* file = dynamic_cast<FileReceiver*>(handler_.get());
        // No service is needed on this path, and the body receiver runs inside this call.
        Complete(web_detail::ReadLocalFile(*path, file ? file->sink_.get() : nullptr));
        return self;
    }
    WebService* service = WebService::Current();
    if (!service) {
        result_ = WebRequestResult::ConnectionError;
        error_ = "No web service is running";
        done_ = true;
        return self;
    }
    service->Submit(self);
    return self;
}

void WebRequest::Abort() {
    if (done_) return;
    if (!job_) {  // never sent
        // Marking it sent keeps a later SendWebRequest from starting an aborted request.
        sent_ = true;
        FinishAborted();
        return;
    }
    // Makes Complete discard a result that is already queued; the request stays unfinished until
    // that delivery.
    abortPending_ = true;
    core_->RequestAbort(job_);
}

void WebRequest::Dispose() {
    if (job_ && !done_) {
        // This request ends right below, so the completion that still arrives must find no owner.
        job_->owner.reset();
        core_->RequestAbort(job_);
    }
    sent_ = true;
    if (!done_) FinishAborted();
    // Swapping with an empty vector frees the memory, which clear() would keep allocated.
    std::vector<uint8_t>().swap(body_);
    std::vector<uint8_t>().swap(upload_);
    respHeaders_.clear();
    respHeaders_.shrink_to_fit();
    handler_.reset();
}

void WebRequest::FinishAborted() {
    result_ = WebRequestResult::ConnectionError;
    error_ = web_detail::kAbortedText;
    body_.clear();
    done_ = true;
    job_.reset();
    core_.reset();
}

void WebRequest::ApplyProgress(int64_t dlNow, int64_t dlTotal, int64_t ulNow, int64_t ulTotal) {
    if (done_) return;
    dlNow_ = dlNow;
    dlTotal_ = dlTotal;
    ulNow_ = ulNow;
    ulTotal_ = ulTotal;
}

void WebRequest::Complete(web_detail::Outcome&& outcome) {
    if (done_) return;
    if (abortPending_) {
        // The transfer may have finished before the abort reached it; the caller asked for an abort.
        FinishAborted();
        return;
    }
    result_ = outcome.result;
    error_ = std::move(outcome.error);
    code_ = outcome.code;
    body_ = std::move(outcome.body);
    respHeaders_ = std::move(outcome.headers);
    // Taken before the receiver runs, as it gets body_ by reference and may change its size.
    dlNow_ = int64_t(body_.size());
    if (result_ == WebRequestResult::Success && handler_) {
        std::string handlerError;
        bool ok = false;
        // An exception must not escape: it would leave DeliverCompletions and lose the other
        // completions it has already taken off the queue.
        try {
            Status handled = handler_->OnComplete(body_);
            ok = handled.ok();
            if (!ok) handlerError = handled.reason();
        } catch (const std::exception& e) {
            handlerError = e.what();
        } catch (...) {
            handlerError = "unknown exception";
        }
        if (!ok) {
            result_ = WebRequestResult::DataProcessingError;
            // The fallback text keeps error_ from being empty on a failed request.
            error_ = handlerError.empty() ? "Download handler failed" : handlerError;
        }
    }
    done_ = true;
    job_.reset();
    core_.reset();
}

// A finished request reports 1 even if it failed or was aborted.
float WebRequest::downloadProgress() const {
    return done_ ? 1.0f : Fraction(dlNow_, dlTotal_);
}

float WebRequest::uploadProgress() const {
    return done_ ? 1.0f : Fraction(ulNow_, ulTotal_);
}

uint64_t WebRequest::downloadedBytes() const {
    return uint64_t(std::max<int64_t>(0, dlNow_));
}

// A header with an empty value yields an empty string, which the optional keeps apart from an
// absent one.
std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
    std::optional<std::string> joined;
    for (const auto& [n, v] : respHeaders_) {
        if (!EqualsIgnoreCase(n, name)) continue;
        if (joined)
            *joined += ", " + v;
        else
            joined = v;
    }
    return joined;
}

}  // namespace vanto
