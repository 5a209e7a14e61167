#include "zelua/net/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/net/SimpleHttp.h"

namespace zelua::net {

void BindSimpleHttp(vanto::script::Registry& reg) {
    reg.Enum<HTTP_TYPE>("HTTP_TYPE")
        .Value("GET", HTTP_TYPE::GET)
        .Value("POST", HTTP_TYPE::POST)
        .Value("WEBGET", HTTP_TYPE::WEBGET)
        .Value("WEBPOST", HTTP_TYPE::WEBPOST);
    reg.Class<SimpleHttp, vanto::Behaviour>("SimpleHttp")
        .StaticFunction("HttpGet", &SimpleHttp::HttpGet,
                        {"url", "formData", "byteData", "callback", "timeOut"})
        .StaticFunction("HttpPost", &SimpleHttp::HttpPost,
                        {"url", "formData", "byteData", "callback", "timeOut"})
        .StaticFunction("HttpWebRequestGet", &SimpleHttp::HttpWebRequestGet,
                        {"url", "formData", "byteData", "callback", "timeOut"})
        .StaticFunction("HttpWebRequestPost", &SimpleHttp::HttpWebRequestPost,
                        {"url", "formData", "byteData", "callback", "timeOut"})
        .StaticProperty("newInstance", &SimpleHttp::newInstance)
        .Property("during", &SimpleHttp::during);
}

}  // namespace zelua::net
