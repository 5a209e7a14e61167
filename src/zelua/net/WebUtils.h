#pragma once
// Downloads of small remote resources with a copy kept in the web cache, each a step routine on one
// persistent component.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vanto/core/Object.h"
#include "zelua/net/SimpleHttp.h"
#include "zelua/singleton/SingletonObject.h"

namespace vanto {
class WebRequest;
}

namespace App::UI {

// The result kind a typed download asks for.
enum class ResType { None, AudioClip, Sprite, Texture2D };

class WebUtils : public zelua::singleton::SingletonObject<WebUtils> {
public:
    using ObjectAction = std::function<void(std::shared_ptr<vanto::Object>)>;
    using BodyAction = std::function<void(zelua::net::HttpBodyHandler*)>;
    using TextAction = std::function<void(const std::string&)>;
    using ProgressAction = std::function<void(float)>;  // accepted, never called

    // Typed download with a versioned cache: sound clip, sprite (whole texture, centred pivot) or
    // texture; without a type the body is opened as a resource bundle.
    void Load(const std::string& url, const std::optional<std::string>& sVersion, ResType type, ObjectAction endAction,
              ProgressAction proAction = nullptr);
    // The same download; the callback receives the response body.
    void LoadData(const std::string& url, ResType sType, const std::optional<std::string>& sVersion,
                  BodyAction endAction, ProgressAction proAction = nullptr);
    // Text download with an unversioned cache; `bDownUrl` always uses the network.
    void LoadFile(const std::string& url, const std::string& _suffix, bool bDownUrl, TextAction endAction,
                  ProgressAction proAction, std::function<void()> endWrite);
    void LoadFileMustCallBack(const std::string& url, const std::string& _suffix, bool bDownUrl, TextAction endAction,
                              ProgressAction proAction, std::function<void()> endWrite,
                              std::function<void()> errorAction);

private:
    void StartCachedDownload(const std::string& url, const std::optional<std::string>& sVersion, ResType type,
                             ObjectAction endAction, BodyAction bodyAction);
    vanto::Routine LoadRoutine(std::string address, std::string cacheUrl, std::optional<std::string> version,
                               ResType type, ObjectAction endAction, BodyAction bodyAction);
    vanto::Routine LoadFileRoutine(std::string address, std::string cacheKey, TextAction endAction,
                                   std::function<void()> endWrite, std::function<void()> errorAction);
};

}  // namespace App::UI
