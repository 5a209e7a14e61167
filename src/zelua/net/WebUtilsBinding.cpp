#include "zelua/net/ClassBindings.h"

#include "vanto/assets/Texture.h"
#include "vanto/script/Bind.h"
#include "zelua/net/WebUtils.h"
#include "zelua/singleton/SingletonBindings.h"

namespace zelua::net {

using vanto::script::Self;

void BindWebUtils(vanto::script::Registry& reg) {
    using namespace App::UI;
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
                    s->LoadData(url.value_or(""), t.value_or(ResType::None), v, std::move(end),
                                std::move(pro));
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
                                            std::move(end), std::move(pro), std::move(endWrite),
                                            std::move(error));
                },
                {"url", "_suffix", "bDownUrl", "endAction", "proAction", "endWrite", "errorAction"});
}

}  // namespace zelua::net
