/*
 * Forwards static calls to the single WebUtils instance, which does the loading, and builds a
 * sprite from a finished texture download. The forwarding functions keep no state and move their
 * callbacks on, so the caller's function objects end up with WebUtils.
 */
#include "zelua/net/LoadUtils.h"

#include "vanto/assets/Texture.h"
#include "vanto/assets/TextureReceiver.h"

namespace App::UI {

void LoadUtils::GetNetResource(const std::string& url, ResType type, const std::optional<std::string>& sVersion,
                               WebUtils::ObjectAction action) {
    // Load takes the version before the type, so the two arguments swap places here; LoadData
    // below keeps the order of its caller.
    WebUtils::Ins()->Load(url, sVersion, type, std::move(action));
}

void LoadUtils::GetNetWorkData(const std::string& url, ResType type, const std::optional<std::string>& sVersion,
                               WebUtils::BodyAction action) {
    WebUtils::Ins()->LoadData(url, type, sVersion, std::move(action));
}

void LoadUtils::LoadFile(const std::string& url, const std::string& _suffix, bool bDownUrl,
                         WebUtils::TextAction endAction, WebUtils::ProgressAction proAction,
                         std::function<void()> endWrite) {
    WebUtils::Ins()->LoadFile(url, _suffix, bDownUrl, std::move(endAction), std::move(proAction), std::move(endWrite));
}

void LoadUtils::LoadFileMustCallBack(const std::string& url, const std::string& _suffix, bool bDownUrl,
                                     WebUtils::TextAction endAction, WebUtils::ProgressAction proAction,
                                     std::function<void()> endWrite, std::function<void()> errorAction) {
    WebUtils::Ins()->LoadFileMustCallBack(url, _suffix, bDownUrl, std::move(endAction), std::move(proAction),
                                          std::move(endWrite), std::move(errorAction));
}

// Requires a request whose texture has already arrived. The rectangle is in texture pixels, so a
// 256 by 128 texture gives {0, 0, 256, 128}, and the sprite takes over the texture's name.
std::shared_ptr<vanto::Sprite> LoadUtils::InitSprite(const vanto::WebRequest& textureDownload, float nRx) {
    auto texture = vanto::TextureReceiver::GetContent(textureDownload);
    if (!texture) return nullptr;
    vanto::Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return std::make_shared<vanto::Sprite>(texture->name(), texture, whole, vanto::Vector2{nRx, nRx});
}

}  // namespace App::UI
