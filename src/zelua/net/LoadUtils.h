#pragma once
// The static front scripts call for small remote resources and their cached copies.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "zelua/net/WebUtils.h"

namespace vanto {
class Sprite;
class WebRequest;
namespace ui {
class Image;
}
}

namespace App::UI {

class LoadUtils {
public:
    static void GetNetResource(const std::string& url, ResType type, const std::optional<std::string>& sVersion,
                               WebUtils::ObjectAction action);
    static void GetNetWorkData(const std::string& url, ResType type, const std::optional<std::string>& sVersion,
                               WebUtils::BodyAction action);
    static void LoadFile(const std::string& url, const std::string& _suffix, bool bDownUrl,
                         WebUtils::TextAction endAction, WebUtils::ProgressAction proAction,
                         std::function<void()> endWrite);
    static void LoadFileMustCallBack(const std::string& url, const std::string& _suffix, bool bDownUrl,
                                     WebUtils::TextAction endAction, WebUtils::ProgressAction proAction,
                                     std::function<void()> endWrite, std::function<void()> errorAction);
    // A sprite over the whole texture of a texture download, pivot at (nRx, nRx); null without a texture.
    static std::shared_ptr<vanto::Sprite> InitSprite(const vanto::WebRequest& textureDownload, float nRx);
    // Sets `image` to the sprite called `name` among the sprites at `url` of the built-in resources
    // (the packaged resources directory): a picture file, or the pictures below a folder, each a sprite
    // named after its file without the extension; the last of several with the name wins.
    static void SetChildImage(vanto::ui::Image& image, const std::string& url, const std::string& name);

    // Unpacks the cached copy of a zip archive (the web cache file of `url`) into `fileDir`; false when
    // there is no cached copy or it is no readable archive. Entries wrapped in a folder named after the
    // archive lose that folder; no entry is written outside `fileDir`.
    static bool Decompress(const std::string& url, const std::string& fileDir);
};

}  // namespace App::UI
