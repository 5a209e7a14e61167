#pragma once
// The legacy request object: starts on construction (GET, or POST when data is given) and exposes the
// finished text, bytes and error. Built on WebRequest, so it completes at a WebService delivery.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vanto/web/WebRequest.h"

namespace vanto {

class WebFetch : public AsyncOperation {
  public:
    using Headers = std::map<std::string, std::string>;

    explicit WebFetch(std::string url);
    // POST of `postData`; the content type is form-urlencoded unless `headers` sets one.
    WebFetch(std::string url, std::vector<uint8_t> postData, const Headers& headers = {});
    // POST of URL-encoded form fields.
    WebFetch(std::string url, const FormFields& form, const Headers& headers = {});
    ~WebFetch() override;
    WebFetch(const WebFetch&) = delete;
    WebFetch& operator=(const WebFetch&) = delete;

    bool isDone() const { return request_->IsDone(); }
    bool IsDone() const override { return isDone(); }
    float Progress() const override { return progress(); }
    float progress() const { return request_->downloadProgress(); }
    float uploadProgress() const { return request_->uploadProgress(); }

    const std::string& url() const { return request_->url(); }
    std::string text() const { return request_->text(); }
    const std::vector<uint8_t>& bytes() const { return request_->data(); }
    // Empty when the request succeeded; "HTTP/1.1 <code> <reason>" for statuses of 400 and above.
    const std::string& error() const { return request_->error(); }
    long responseCode() const { return request_->responseCode(); }
    std::optional<std::string> GetResponseHeader(std::string_view name) const {
        return request_->GetResponseHeader(name);
    }

    void Dispose() { request_->Dispose(); }
    // The body limit (WebRequest::set_maxBodyBytes) of fetches started from now on; 0: none.
    static void set_defaultMaxBodyBytes(uint64_t bytes);
    const std::shared_ptr<WebRequest>& request() const { return request_; }

  private:
    void Start(const Headers& headers);
    std::shared_ptr<WebRequest> request_;
};

}  // namespace vanto
