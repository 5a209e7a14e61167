#include "zelua/net/WebUtils.h"

#include <filesystem>

#include "vanto/assets/BundleReceiver.h"
#include "vanto/assets/TextureReceiver.h"
#include "vanto/audio/AudioClip.h"
#include "vanto/audio/AudioClipReceiver.h"
#include "vanto/base/Text.h"
#include "vanto/web/WebRequest.h"
#include "zelua/config/GameUtility.h"
#include "zelua/config/PathTools.h"
#include "zelua/log/Logger.h"

using zelua::log::Logger;
using zelua::config::GameUtility;

namespace App::UI {

namespace {

// A prefix test, so https addresses match as well. The routines use it to tell a network fetch
// from a read of the saved copy.
bool IsHttp(const std::string& address) { return vanto::text::StartsWith(address, "http"); }

bool Exists(const std::string& path) {
    // The error_code overload makes a failed lookup count as "not cached" instead of throwing, and
    // a directory at that path does not count either.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The receiver is attached before the request is sent, and ResultOf casts it back to the class
// chosen here, so the two switches must stay in step when a type is added.
std::shared_ptr<vanto::WebRequest> MakeRequest(const std::string& address, const std::string& cacheUrl, ResType type) {
    auto request = vanto::WebRequest::Get(address);
    switch (type) {
        case ResType::AudioClip: {
            // The recognised file type of the address decides the decoder.
            bool ogg = vanto::text::Contains(PathTools::GetSuffix(cacheUrl), "ogg");
            // The decoder follows the address the caller asked for, not the one being fetched, so
            // the network body and its saved copy are decoded alike.
            request->SetBodyReceiver(std::make_shared<vanto::AudioClipReceiver>(
                cacheUrl, ogg ? vanto::AudioType::OGGVORBIS : vanto::AudioType::MPEG));
            break;
        }
        case ResType::Sprite:
        case ResType::Texture2D: request->SetBodyReceiver(std::make_shared<vanto::TextureReceiver>()); break;
        case ResType::None: request->SetBodyReceiver(std::make_shared<vanto::BundleReceiver>()); break;
    }
    return request;
}

std::shared_ptr<vanto::Object> ResultOf(const vanto::WebRequest& request, ResType type) {
    auto* handler = request.bodyReceiver().get();
    switch (type) {
        case ResType::AudioClip:
            if (auto* h = dynamic_cast<vanto::AudioClipReceiver*>(handler)) return h->audioClip();
            return nullptr;
        case ResType::Sprite:
            // A sprite is built from the decoded texture, so a body that gave no texture yields
            // null rather than a sprite around nothing.
            if (auto* h = dynamic_cast<vanto::TextureReceiver*>(handler); h && h->texture())
                return vanto::Sprite::Create(h->texture());
            return nullptr;
        case ResType::Texture2D:
            if (auto* h = dynamic_cast<vanto::TextureReceiver*>(handler)) return h->texture();
            return nullptr;
        case ResType::None:
            if (auto* h = dynamic_cast<vanto::BundleReceiver*>(handler)) return h->assetBundle();
            return nullptr;
    }
    return nullptr;
}

// Error statuses still reach the callbacks, but their bodies (and bodies that did not decode) are not
// kept as the cached copy: a later request would otherwise be served the broken copy for good.
bool Cacheable(const vanto::WebRequest& request) { return request.result() == vanto::WebRequestResult::Success; }

}  // namespace

// Leaving the body callback null is what makes the shared routine deliver a decoded object;
// LoadData does the reverse.
void WebUtils::Load(const std::string& url, const std::optional<std::string>& sVersion, ResType type,
                    ObjectAction endAction, ProgressAction) {
    StartCachedDownload(url, sVersion, type, std::move(endAction), nullptr);
}

void WebUtils::LoadData(const std::string& url, ResType sType, const std::optional<std::string>& sVersion,
                        BodyAction endAction, ProgressAction) {
    StartCachedDownload(url, sVersion, sType, nullptr, std::move(endAction));
}

// A copy in the web cache is fetched instead of the address, with an empty version.
void WebUtils::StartCachedDownload(const std::string& url, const std::optional<std::string>& sVersion, ResType type,
                                   ObjectAction endAction, BodyAction bodyAction) {
    // An empty address is only logged: no routine starts and no callback runs.
    if (url.empty()) {
        Logger::LogError("WebUtils error: url is null!");
        return;
    }
    std::string cache = PathTools::GetSavePath(url, sVersion);
    std::string address = url;
    std::optional<std::string> version = sVersion;
    if (Exists(cache)) {
        Logger::Log("已经本地缓存" + cache);
        address = PathTools::GetDownPath(cache);
        // The version matters again only when a body fetched over http is saved, so it is cleared
        // once the saved copy is the source.
        version = std::string();
    }
    StartCoroutine(LoadRoutine(address, url, version, type, std::move(endAction), std::move(bodyAction)));
}

// The parameters are taken by value because the routine outlives the call that started it;
// references to the caller's strings could dangle after the first suspension.
vanto::Routine WebUtils::LoadRoutine(std::string address, std::string cacheUrl, std::optional<std::string> version,
                                     ResType type, ObjectAction endAction, BodyAction bodyAction) {
    auto request = MakeRequest(address, cacheUrl, type);
    request->SendWebRequest();
    co_await request;
    // Only a failed connection ends here, without calling back. Error statuses go on to the
    // callbacks below.
    if (request->result() == vanto::WebRequestResult::ConnectionError) {
        Logger::LogError("WebUtils.LoadAsync error:" + request->error() + "  url:" + address);
        request->Dispose();
        co_return;
    }
    if (bodyAction) {
        // The handler sits on this frame and holds a plain pointer to the request, so a callback
        // must copy what it needs before returning.
        zelua::net::HttpBodyHandler body(request.get());
        bodyAction(&body);
    } else if (endAction) {
        // The object may be null when the body did not decode to the requested type.
        endAction(ResultOf(*request, type));
    }
    // The callback has already run by now, so it cannot count on the saved file being there.
    if (IsHttp(address) && Cacheable(*request)) {
        std::string path = PathTools::GetSavePath(address, version);
        Logger::Log((bodyAction ? "sPath:" : "本地缓存") + path);
        GameUtility::SafeWriteAllBytes(path, request->data());
    }
    request->Dispose();
}

void WebUtils::LoadFile(const std::string& url, const std::string& _suffix, bool bDownUrl, TextAction endAction,
                        ProgressAction, std::function<void()> endWrite) {
    // Without an error callback a failed connection is only logged, and neither endAction nor
    // endWrite runs.
    LoadFileMustCallBack(url, _suffix, bDownUrl, std::move(endAction), nullptr, std::move(endWrite), nullptr);
}

void WebUtils::LoadFileMustCallBack(const std::string& url, const std::string& _suffix, bool bDownUrl,
                                    TextAction endAction, ProgressAction, std::function<void()> endWrite,
                                    std::function<void()> errorAction) {
    // The suffix goes into the cache key but not into the address: "a" with suffix ".txt" is
    // fetched as "a" and saved under the key "a.txt".
    std::string key = url + _suffix;
    if (key.empty()) {
        Logger::LogError("WebUtils error: url is null!");
        return;
    }
    std::string cache = PathTools::GetSavePath(key, std::nullopt);
    std::string address = url;
    // The flag skips reading the saved copy, but the fresh body still replaces it afterwards.
    if (Exists(cache) && !bDownUrl) address = PathTools::GetDownPath(cache);
    StartCoroutine(LoadFileRoutine(address, key, std::move(endAction), std::move(endWrite), std::move(errorAction)));
}

vanto::Routine WebUtils::LoadFileRoutine(std::string address, std::string cacheKey, TextAction endAction,
                                         std::function<void()> endWrite, std::function<void()> errorAction) {
    auto request = vanto::WebRequest::Get(address);
    request->SendWebRequest();
    co_await request;
    if (request->result() == vanto::WebRequestResult::ConnectionError) {
        Logger::LogError("WebUtils.LoadFileAsync error:" + request->error() + "  url:" + address);
        // Runs before the request is disposed, and in place of both endAction and endWrite.
        if (errorAction) errorAction();
        request->Dispose();
        co_return;
    }
    std::string text = request->text();
    if (endAction) endAction(text);
    Logger::Log("uwr.downloadHandler.text:" + text);
    if (IsHttp(address) && Cacheable(*request))
        GameUtility::SafeWriteAllBytes(PathTools::GetSavePath(cacheKey, std::nullopt), request->data());
    // Called after any write has been attempted, and also when nothing was written because the
    // text came from the saved copy.
    if (endWrite) endWrite();
    request->Dispose();
}

}  // namespace App::UI
