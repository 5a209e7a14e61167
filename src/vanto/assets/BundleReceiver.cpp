#include "vanto/assets/BundleReceiver.h"

#include "vanto/assets/AssetBundleManifest.h"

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
    // The body stays with the request (callers store the downloaded file), so the bundle gets a copy,
    // made with the room the bundle pads it with so that it is not moved again.
    std::vector<uint8_t> copy;
    copy.reserve(body.size() + AssetBundleManifest::kDecodePadding);
    copy.assign(body.begin(), body.end());
    auto bundle = AssetBundle::LoadFromMemory(std::move(copy));
    if (!bundle) return Fail("not an asset bundle: " + bundle.reason());
    bundle_ = std::move(*bundle);
    return {};
}

}  // namespace vanto
