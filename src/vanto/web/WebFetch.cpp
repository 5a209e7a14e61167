/*
 * Sends a request straight from the constructor: a GET, a POST of raw bytes or a form POST, all
 * ending in Start. The destructor disposes of the request.
 */
#include "vanto/web/WebFetch.h"

#include <atomic>

namespace vanto {

WebFetch::WebFetch(std::string url) : request_(WebRequest::Get(std::move(url))) {
    Start({});
}

WebFetch::WebFetch(std::string url, std::vector<uint8_t> postData, const Headers& headers)
    : request_(WebRequest::Create(std::move(url), "POST")) {
    request_->set_uploadData(std::move(postData));
    request_->SetRequestHeader("Content-Type", WebRequest::kFormContentType);
    Start(headers);
}

WebFetch::WebFetch(std::string url, const FormFields& form, const Headers& headers)
    : request_(WebRequest::PostForm(std::move(url), form)) {
    Start(headers);
}

WebFetch::~WebFetch() {
    request_->Dispose();
}

namespace {
// Atomic, so it can be changed while another thread starts a fetch.
std::atomic<uint64_t> g_defaultMaxBody{0};
}  // namespace

void WebFetch::set_defaultMaxBodyBytes(uint64_t bytes) { g_defaultMaxBody = bytes; }

void WebFetch::Start(const Headers& headers) {
    // The limit is read once per fetch, so a later change affects only new ones. Limit and headers
    // are set before sending.
    request_->set_maxBodyBytes(g_defaultMaxBody.load());
    for (const auto& [name, value] : headers) request_->SetRequestHeader(name, value);
    request_->SendWebRequest();
}

}  // namespace vanto
