#include "vanto/assets/DownloadHandlerAssetBundle.h"

namespace vanto {

std::shared_ptr<WebRequest> DownloadHandlerAssetBundle::GetAssetBundle(std::string url) {
    auto request = WebRequest::Get(std::move(url));
    request->SetDownloadHandler(std::make_shared<DownloadHandlerAssetBundle>());
    return request;
}

std::shared_ptr<AssetBundle> DownloadHandlerAssetBundle::GetContent(const WebRequest& request) {
    auto* handler = dynamic_cast<DownloadHandlerAssetBundle*>(request.downloadHandler().get());
    return handler ? handler->bundle_ : nullptr;
}

bool DownloadHandlerAssetBundle::OnComplete(std::vector<uint8_t>& body, std::string& error) {
    // The body stays with the request (callers store the downloaded file), so the bundle gets a copy.
    std::string reason;
    bundle_ = AssetBundle::LoadFromMemory(body, &reason);
    if (!bundle_) {
        error = "not an asset bundle: " + reason;
        return false;
    }
    return true;
}

}  // namespace vanto
