/*
 * Lets scripts take a web requester from the pool, set it up, start it and read its answer.
 * Waiting and Dispose come from the base class binding, while Update is offered here because only
 * it marks a started request as done.
 */
#include "zelua/assets/ClassBindings.h"

#include "vanto/assets/AssetBundle.h"
#include "vanto/script/Bind.h"
#include "zelua/assets/AssetBundleManager.h"

namespace zelua::assets {

using namespace AssetBundles;
using vanto::script::Self;

void BindResourceWebRequester(vanto::script::Registry& reg) {
    using R = ResourceWebRequester;
    // Init has to come before Start: it drops any earlier web request and clears the streaming
    // flag, so a request set up through these members keeps its body in memory.
    reg.Class<R, ResourceAsyncOperation>("AssetBundles.ResourceWebRequester")
        .Property("Sequence", &R::Sequence)
        .Property("noCache", &R::noCache)
        .Property("assetbundleName", [](Self<const R> r) { return r->assetbundleName(); })
        .Property("url", [](Self<const R> r) { return r->url(); })
        .Property("ab", &R::ab)
        .Property("onlyHeader", &R::onlyHeader, &R::set_onlyHeader)
        .Property("bManifest", &R::bManifest)
        .Property("sABTmp", [](Self<const R> r) { return r->sABTmp(); })
        .StaticProperty("bCrypt", &R::bCrypt)
        .Property("error", &R::error)
        .Property("text", &R::text)
        .Property("bytes",
                  [](Self<const R> r) -> std::optional<std::vector<uint8_t>> {
                      // Copies the whole body on every read, so a script should read it once and
                      // keep the result.
                      if (const auto* b = r->bytes()) return *b;
                      // Reached before Start and after Dispose, when there is no web request; an
                      // empty body gives an empty array instead.
                      return std::nullopt;
                  })
        .Property("assetbundle", &R::assetbundle)
        .Method("Start", &R::Start)
        .StaticFunction("Get", &R::Get)
        .StaticFunction("Recycle", &R::Recycle, {"creater"})
        .Method("Init", &R::Init, {"name", "url", "noCache", "_bManifest", "ab", "onlyHeader"})
        .Method("Update", &R::Update)
        .StaticProperty("PoolCount", [] { return static_cast<int64_t>(R::PoolCount()); });
}

}  // namespace zelua::assets
