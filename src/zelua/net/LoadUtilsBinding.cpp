// A nil address (or type, suffix) counts as empty (no type): the helpers log "url is null" and stop.
#include "zelua/net/ClassBindings.h"

#include "vanto/assets/Texture.h"
#include "vanto/script/Bind.h"
#include "vanto/script/ScriptError.h"
#include "vanto/ui/Graphic.h"
#include "zelua/net/LoadUtils.h"
#include "zelua/net/SimpleHttp.h"
#include "zelua/net/WebUtils.h"

namespace zelua::net {

void BindLoadUtils(vanto::script::Registry& reg) {
    using namespace App::UI;
    using Text = std::optional<std::string>;
    using Type = std::optional<ResType>;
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
        .StaticFunction(
            "LoadFile",
            [](const Text& url, const Text& suffix, std::optional<bool> down, WebUtils::TextAction end,
               WebUtils::ProgressAction pro, std::function<void()> endWrite) {
                LoadUtils::LoadFile(url.value_or(""), suffix.value_or(""), down.value_or(false),
                                    std::move(end), std::move(pro), std::move(endWrite));
            },
            {"url", "_suffix", "bDownUrl", "endAction", "proAction", "endWrite"})
        .StaticFunction(
            "LoadFileMustCallBack",
            [](const Text& url, const Text& suffix, std::optional<bool> down, WebUtils::TextAction end,
               WebUtils::ProgressAction pro, std::function<void()> endWrite, std::function<void()> error) {
                LoadUtils::LoadFileMustCallBack(url.value_or(""), suffix.value_or(""), down.value_or(false),
                                                std::move(end), std::move(pro), std::move(endWrite),
                                                std::move(error));
            },
            {"url", "_suffix", "bDownUrl", "endAction", "proAction", "endWrite", "errorAction"})
        .StaticFunction("InitSprite",
                        [](HttpBodyHandler* downloadHandler, float nRx) -> std::shared_ptr<vanto::Sprite> {
                            if (!downloadHandler || !downloadHandler->request())
                                throw vanto::script::ScriptError("the download handler is null");
                            return LoadUtils::InitSprite(*downloadHandler->request(), nRx);
                        },
                        {"downloadHandler", "nRx"})
        .StaticFunction("SetChildImage",
                        [](vanto::ui::Image* image, const std::string& url, const std::string& name) {
                            if (!image) throw vanto::script::ScriptError("the image is null");
                            LoadUtils::SetChildImage(*image, url, name);
                        },
                        {"image", "url", "name"})
        .StaticFunction("Decompress", &LoadUtils::Decompress, {"url", "fileDir"});
}

}  // namespace zelua::net
