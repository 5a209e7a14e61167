#pragma once
// One request of SimpleHttp: what to send, how long to wait and where the answer goes.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vanto {
class WebFetch;
}

namespace zelua::net {

class HttpBodyHandler;

enum class HTTP_TYPE : int { GET = 0, POST = 1, WEBGET = 2, WEBPOST = 3 };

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

}  // namespace zelua::net
