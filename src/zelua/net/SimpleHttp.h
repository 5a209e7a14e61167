#pragma once
// One HTTP request per call, reported to a callback, with a time-out counted in game time. Every
// request gets its own short-lived component on a new scene object.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vanto/core/Object.h"
#include "vanto/web/WebFetch.h"
#include "vanto/web/WebRequest.h"

namespace zelua::net {

enum class HTTP_TYPE : int { GET = 0, POST = 1, WEBGET = 2, WEBPOST = 3 };

// The response body of a web request, as its callback sees it: text and bytes, no status.
class HttpBodyHandler {
public:
    explicit HttpBodyHandler(const vanto::WebRequest* request) : request_(request) {}
    std::string text() const { return request_ ? request_->text() : std::string(); }
    const std::vector<uint8_t>& data() const;
    // The request behind the body (a texture download's carries its texture), or null.
    const vanto::WebRequest* request() const { return request_; }

private:
    const vanto::WebRequest* request_;
};

struct HttpInfo {
    using Fields = std::map<std::string, std::string>;
    std::string url;
    HTTP_TYPE type = HTTP_TYPE::GET;
    std::optional<Fields> formData;
    std::optional<std::vector<uint8_t>> byteData;
    float timeOut = 10;
    // Called once: with the finished request object, or null on time-out.
    std::function<void(vanto::WebFetch*)> callbackDel;
    std::function<void(HttpBodyHandler*)> callbackWebDel;
};

class SimpleHttp : public vanto::Behaviour {
public:
    using Fields = HttpInfo::Fields;
    using Bytes = std::optional<std::vector<uint8_t>>;

    static SimpleHttp* HttpGet(const std::string& url, std::optional<Fields> formData, Bytes byteData,
                               std::function<void(vanto::WebFetch*)> callback, float timeOut);
    static SimpleHttp* HttpPost(const std::string& url, std::optional<Fields> formData, Bytes byteData,
                                std::function<void(vanto::WebFetch*)> callback, float timeOut);
    static SimpleHttp* HttpWebRequestGet(const std::string& url, std::optional<Fields> formData, Bytes byteData,
                                         std::function<void(HttpBodyHandler*)> callback, float timeOut);
    static SimpleHttp* HttpWebRequestPost(const std::string& url, std::optional<Fields> formData, Bytes byteData,
                                          std::function<void(HttpBodyHandler*)> callback, float timeOut);

    // A new component on a new, unnamed scene object that survives scene changes; every read makes one.
    static SimpleHttp* newInstance();

    void StartHttp(std::shared_ptr<HttpInfo> info);

    const HttpInfo* info() const { return m_info.get(); }
    float during() const { return m_during; }

protected:
    void Update() override;

private:
    vanto::Routine DoHttpGet(std::shared_ptr<HttpInfo> info);
    vanto::Routine DoHttpPost(std::shared_ptr<HttpInfo> info);
    vanto::Routine DoHttpWebGet(std::shared_ptr<HttpInfo> info);
    vanto::Routine DoHttpWebPost(std::shared_ptr<HttpInfo> info);
    vanto::Routine WaitUrlRequest(std::unique_ptr<vanto::WebFetch> www);
    vanto::Routine WaitWeb(std::shared_ptr<vanto::WebRequest> request);
    void Complete();
    void WebComplete();
    void DestroySelfObject();

    std::shared_ptr<HttpInfo> m_info;
    std::unique_ptr<vanto::WebFetch> m_www;
    std::shared_ptr<vanto::WebRequest> m_webrequest;
    float m_during = 0;
};

}  // namespace zelua::net
