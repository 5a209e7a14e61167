#include "zelua/net/LoadUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "vanto/assets/Texture.h"
#include "vanto/assets/TextureReceiver.h"
#include "vanto/base/Path.h"
#include "vanto/base/Text.h"
#include "vanto/core/Application.h"
#include "vanto/core/Log.h"
#include "vanto/ui/Graphic.h"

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

namespace {

namespace fs = std::filesystem;

bool IsPicture(const fs::path& p) {
    const std::string ext = vanto::text::ToLowerAscii(p.extension().string());
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// The picture files a resource path stands for, in path order.
std::vector<fs::path> PicturesAt(const std::string& url) {
    std::vector<fs::path> out;
    const std::optional<std::string> root = vanto::path::JoinConfined(vanto::Application::packagedPath(), url);
    if (!root || url.empty()) return out;
    std::error_code ec;
    if (fs::is_regular_file(*root, ec)) {
        if (IsPicture(*root)) out.emplace_back(*root);
        return out;
    }
    for (auto it = fs::recursive_directory_iterator(*root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && IsPicture(it->path())) out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

void LoadUtils::SetChildImage(vanto::ui::Image& image, const std::string& url, const std::string& name) {
    const std::vector<fs::path> pictures = PicturesAt(url);
    std::shared_ptr<vanto::Sprite> chosen;
    size_t sprites = 0;
    for (const fs::path& p : pictures) {
        std::ifstream in(p, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        auto texture = vanto::Texture2D::Decode(p.stem().string(), bytes).value_or(nullptr);
        if (!texture) continue;  // not a picture after all: no sprite
        ++sprites;
        if (p.stem().string() == name) chosen = vanto::Sprite::Create(std::move(texture));
    }
    if (sprites == 0) {
        vanto::Debug::LogError("SetChildImage url error:" + url);
        return;
    }
    if (chosen) image.set_sprite(std::move(chosen));
}

}  // namespace App::UI
