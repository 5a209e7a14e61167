#pragma once
// One HTTP request per call, reported to a callback, with a time-out counted in game time. Every
// request gets its own short-lived component on a new scene object.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vanto/core/Object.h"
#include "vanto/web/WebFetch.h"
#include "vanto/web/WebRequest.h"
#include "zelua/net/HttpBodyHandler.h"
#include "zelua/net/HttpInfo.h"

namespace zelua::net {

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
