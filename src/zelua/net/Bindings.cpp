// HTTP and download helpers for scripts.
#include "zelua/net/Bindings.h"

#include "vanto/assets/Texture.h"
#include "vanto/script/Bind.h"
#include "vanto/ui/Graphic.h"
#include "zelua/net/LoadUtils.h"
#include "zelua/net/ReadBytes.h"
#include "zelua/net/SimpleHttp.h"
#include "zelua/net/WebUtils.h"
#include "zelua/singleton/SingletonBindings.h"

namespace zelua::net {

using vanto::script::Self;

void RegisterBindings(vanto::script::Registry& reg) {
    using namespace App::UI;

    reg.Enum<HTTP_TYPE>("HTTP_TYPE")
        .Value("GET", HTTP_TYPE::GET)
        .Value("POST", HTTP_TYPE::POST)
        .Value("WEBGET", HTTP_TYPE::WEBGET)
        .Value("WEBPOST", HTTP_TYPE::WEBPOST);
    reg.Class<HttpBodyHandler>("HttpBodyHandler")
        .Property("text", &HttpBodyHandler::text)
        .Property("data", [](Self<const HttpBodyHandler> h) { return h->data(); });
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

    reg.Enum<ResType>("App.UI.ResType")
        .Value("None", ResType::None)
        .Value("AudioClip", ResType::AudioClip)
        .Value("Sprite", ResType::Sprite)
        .Value("Texture2D", ResType::Texture2D);
    // A nil address (or type, suffix) counts as empty (no type): the helpers log "url is null" and stop.
    using Text = std::optional<std::string>;
    using Type = std::optional<ResType>;
    auto w = reg.Class<WebUtils, vanto::Behaviour>("App.UI.WebUtils");
    zelua::singleton::BindSingletonObject(w)
        .Method("Load",
                [](Self<WebUtils> s, const Text& url, const Text& v, Type t, WebUtils::ObjectAction end,
                   WebUtils::ProgressAction pro) {
                    s->Load(url.value_or(""), v, t.value_or(ResType::None), std::move(end), std::move(pro));
                },
                {"url", "sVersion", "type", "endAction", "proAction"})
        .Method("LoadData",
                [](Self<WebUtils> s, const Text& url, Type t, const Text& v, WebUtils::BodyAction end,
                   WebUtils::ProgressAction pro) {
                    s->LoadData(url.value_or(""), t.value_or(ResType::None), v, std::move(end), std::move(pro));
                },
                {"url", "sType", "sVersion", "endAction", "proAction"})
        .Method("LoadFile",
                [](Self<WebUtils> s, const Text& url, const Text& suffix, std::optional<bool> down,
                   WebUtils::TextAction end, WebUtils::ProgressAction pro, std::function<void()> endWrite) {
                    s->LoadFile(url.value_or(""), suffix.value_or(""), down.value_or(false), std::move(end),
                                std::move(pro), std::move(endWrite));
                },
                {"url", "_suffix", "bDownUrl", "endAction", "proAction", "endWrite"})
        .Method("LoadFileMustCallBack",
                [](Self<WebUtils> s, const Text& url, const Text& suffix, std::optional<bool> down,
                   WebUtils::TextAction end, WebUtils::ProgressAction pro, std::function<void()> endWrite,
                   std::function<void()> error) {
                    s->LoadFileMustCallBack(url.value_or(""), suffix.value_or(""), down.value_or(false),
                                            std::move(end), std::move(pro), std::move(endWrite), std::move(error));
                },
                {"url", "_suffix", "bDownUrl", "endAction", "proAction", "endWrite", "errorAction"});

    reg.Class<LoadUtils>("App.UI.LoadUtils")
        .StaticFunction("GetNetResource",
                        [](const Text& url, Type t, const Text& v, WebUtils::ObjectAction action) {
                            LoadUtils::GetNetResource(url.value_or(""), t.value_or(ResType::None), v,
                                                      std::move(action));
                        },
                        {"url", "type", "sVersion", "action"})
        .StaticFunction("GetNetWorkData",
                        [](const Text& url, Type t, const Text& v, WebUtils::BodyAction action) {
                            LoadUtils::GetNetWorkData(url.value_or(""), t.value_or(ResType::None), v,
                                                      std::move(action));
                        },
                        {"url", "type", "sVersion", "action"})
        .StaticFunction("LoadFile",
                        [](const Text& url, const Text& suffix, std::optional<bool> down, WebUtils::TextAction end,
                           WebUtils::ProgressAction pro, std::function<void()> endWrite) {
                            LoadUtils::LoadFile(url.value_or(""), suffix.value_or(""), down.value_or(false),
                                                std::move(end), std::move(pro), std::move(endWrite));
                        },
                        {"url", "_suffix", "bDownUrl", "endAction", "proAction", "endWrite"})
        .StaticFunction("LoadFileMustCallBack",
                        [](const Text& url, const Text& suffix, std::optional<bool> down, WebUtils::TextAction end,
                           WebUtils::ProgressAction pro, std::function<void()> endWrite,
                           std::function<void()> error) {
                            LoadUtils::LoadFileMustCallBack(url.value_or(""), suffix.value_or(""),
                                                            down.value_or(false), std::move(end), std::move(pro),
                                                            std::move(endWrite), std::move(error));
                        },
                        {"url", "_suffix", "bDownUrl", "endAction", "proAction", "endWrite", "errorAction"})
        .StaticFunction("InitSprite",
                        [](HttpBodyHandler* downloadHandler, float nRx) -> std::shared_ptr<vanto::Sprite> {
                            if (!downloadHandler || !downloadHandler->request())
                                throw std::invalid_argument("the download handler is null");
                            return LoadUtils::InitSprite(*downloadHandler->request(), nRx);
                        },
                        {"downloadHandler", "nRx"})
        .StaticFunction("SetChildImage",
                        [](vanto::ui::Image* image, const std::string& url, const std::string& name) {
                            if (!image) throw std::invalid_argument("the image is null");
                            LoadUtils::SetChildImage(*image, url, name);
                        },
                        {"image", "url", "name"})
        .StaticFunction("Decompress", &LoadUtils::Decompress, {"url", "fileDir"});

    reg.Class<ReadBytes>("ReadBytes")
        .StaticFunction("OpenBytePath", &ReadBytes::OpenBytePath, {"sBytePath"})
        .StaticFunction("ReadNumber", &ReadBytes::ReadNumber)
        .StaticFunction("ReadBool", &ReadBytes::ReadBool)
        .StaticFunction("ReadString", &ReadBytes::ReadString);
}

}  // namespace zelua::net
