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

Status BundleReceiver::OnComplete(std::vector<uint8_t>& body) {
    // The body stays with the request (callers store the downloaded file), so the bundle gets a copy.
    auto bundle = AssetBundle::LoadFromMemory(body);
    if (!bundle) return Fail("not an asset bundle: " + bundle.reason());
    bundle_ = std::move(*bundle);
    return {};
}

}  // namespace vanto
