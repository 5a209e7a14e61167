#pragma once
// One web request: GET, POST or any method over HTTP(S), or a read of a local file ("file://" URL or
// bare path). Results are only ever changed inside WebService::DeliverCompletions, on the main thread,
// so a request started in one frame is seen done at the earliest in the next delivery.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vanto/base/AsyncOperation.h"
#include "vanto/base/Result.h"

namespace vanto {

namespace web_detail {
struct Job;
struct Outcome;
struct ServiceCore;
}  // namespace web_detail

enum class WebRequestResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

const char* WebRequestResultName(WebRequestResult result);

// Post-processes a finished body on the main thread (bundle, texture or audio kinds build on this).
// Runs only for a transfer that succeeded (status below 400). A failure, or a throw, ends the request
// as DataProcessingError with the failure's reason (or the exception's message) as its error text.
class BodyReceiver {
  public:
    virtual ~BodyReceiver() = default;
    virtual Status OnComplete(std::vector<uint8_t>& body) = 0;
};

using FormFields = std::vector<std::pair<std::string, std::string>>;

class WebRequest : public AsyncOperation, public std::enable_shared_from_this<WebRequest> {
    struct Token {};

  public:
    static constexpr const char* kFormContentType = "application/x-www-form-urlencoded";

    static std::shared_ptr<WebRequest> Get(std::string url);
    static std::shared_ptr<WebRequest> Post(std::string url, std::string body,
                                            std::string contentType = kFormContentType);
    // POST of URL-encoded form fields, in the given order.
    static std::shared_ptr<WebRequest> PostForm(std::string url, const FormFields& fields);
    static std::shared_ptr<WebRequest> Create(std::string url, std::string method);

    // application/x-www-form-urlencoded: "a=1&b=x+y", reserved bytes as %XX.
    static std::string EncodeForm(const FormFields& fields);
    static std::string EncodeForm(const std::map<std::string, std::string>& fields);

    WebRequest(Token, std::string url, std::string method);
    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Setup; ignored once the request is sent. A header of the same name (any case) is replaced.
    // Throws std::invalid_argument for a name or value that would break the header block (CR, LF,
    // a colon in the name, an empty name).
    void SetRequestHeader(std::string_view name, std::string_view value);
    std::optional<std::string> GetRequestHeader(std::string_view name) const;
    void set_uploadData(std::vector<uint8_t> body);
    const std::vector<uint8_t>& uploadData() const { return upload_; }
    void set_timeout(int seconds);  // whole request; 0 = no limit
    int timeout() const { return timeout_; }
    // Ends the transfer as ConnectionError when nothing arrives for this long (0: never). Unlike the
    // time-out, a transfer that keeps receiving goes on however long it takes.
    void set_stallTimeout(double seconds);
    double stallTimeout() const { return double(stallMs_) / 1000.0; }
    // Ends the transfer as DataProcessingError once the body (of a resumed file: the whole file) would
    // pass this many bytes (0: no limit), so a peer cannot fill memory or disk past what it declared.
    void set_maxBodyBytes(uint64_t bytes) {
        if (!sent_) maxBody_ = bytes;
    }
    uint64_t maxBodyBytes() const { return maxBody_; }
    // Ends the transfer as ConnectionError when it averages fewer than `bytesPerSecond` over `seconds`
    // (either 0: no minimum), beside the stall rule that a byte now and then would satisfy.
    void set_minTransferRate(int64_t bytesPerSecond, int64_t seconds) {
        if (sent_) return;
        minRate_ = bytesPerSecond;
        minRateSeconds_ = seconds;
    }
    // A local file ("file://" URL or bare path) is read inside SendWebRequest, which then returns a
    // finished request; the caller's frame sees it done at once.
    void set_readLocalAtOnce(bool v) {
        if (!sent_) readLocalAtOnce_ = v;
    }
    void SetBodyReceiver(std::shared_ptr<BodyReceiver> handler);
    const std::shared_ptr<BodyReceiver>& bodyReceiver() const { return handler_; }

    // Starts the request on WebService::Current(). Without a service the request ends at once as a
    // ConnectionError. Sending twice does nothing.
    std::shared_ptr<WebRequest> SendWebRequest();
    // Ends a running request as ConnectionError "Request aborted" at the next delivery; a request
    // never sent ends at once; a finished one is unchanged.
    void Abort();
    // Aborts (ending at once) and releases bodies, headers and the body receiver.
    void Dispose();

    bool IsDone() const override { return done_; }
    float Progress() const override { return downloadProgress(); }

    const std::string& url() const { return url_; }
    const std::string& method() const { return method_; }
    bool isSent() const { return sent_; }
    WebRequestResult result() const { return result_; }
    const std::string& error() const { return error_; }  // empty on success
    long responseCode() const { return code_; }          // 0 for files and failed connections
    float downloadProgress() const;                      // 0..1; 0 while the size is unknown
    float uploadProgress() const;
    uint64_t downloadedBytes() const;
    std::string text() const { return std::string(body_.begin(), body_.end()); }
    const std::vector<uint8_t>& data() const { return body_; }
    // Values of every header of that name (any case) joined with ", "; nullopt when absent.
    std::optional<std::string> GetResponseHeader(std::string_view name) const;
    const std::vector<std::pair<std::string, std::string>>& responseHeaders() const { return respHeaders_; }

  private:
    friend class WebService;
    void Complete(web_detail::Outcome&& outcome);
    void ApplyProgress(int64_t dlNow, int64_t dlTotal, int64_t ulNow, int64_t ulTotal);
    void FinishAborted();

    std::string url_;
    std::string method_;
    std::vector<std::pair<std::string, std::string>> reqHeaders_;
    std::vector<uint8_t> upload_;
    int timeout_ = 0;
    int64_t stallMs_ = 0;
    uint64_t maxBody_ = 0;
    int64_t minRate_ = 0, minRateSeconds_ = 0;
    bool readLocalAtOnce_ = false;
    std::shared_ptr<BodyReceiver> handler_;

    bool sent_ = false;
    bool done_ = false;
    bool abortPending_ = false;
    WebRequestResult result_ = WebRequestResult::InProgress;
    std::string error_;
    long code_ = 0;
    std::vector<uint8_t> body_;
    std::vector<std::pair<std::string, std::string>> respHeaders_;
    int64_t dlNow_ = 0, dlTotal_ = 0, ulNow_ = 0, ulTotal_ = 0;

    std::shared_ptr<web_detail::ServiceCore> core_;
    std::shared_ptr<web_detail::Job> job_;
};

}  // namespace vanto
