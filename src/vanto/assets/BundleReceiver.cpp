#include "vanto/assets/BundleReceiver.h"

namespace vanto {

std::shared_ptr<WebRequest> BundleReceiver::GetAssetBundle(std::string url) {
    auto request = WebRequest::Get(std::move(url));
    request->SetBodyReceiver(std::make_shared<BundleReceiver>());
    return request;
}

std::shared_ptr<AssetBundle> BundleReceiver::GetContent(const WebRequest& request) {
    auto* handler = dynamic_cast<BundleReceiver*>(request.bodyReceiver().get());
    return handler ? handler->bundle_ : nullptr;
}

bool BundleReceiver::OnComplete(std::vector<uint8_t>& body, std::string& error) {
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
