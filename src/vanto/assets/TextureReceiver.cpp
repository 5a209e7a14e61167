/*
 * Attaches a texture decoder to a GET request and later fetches its result back out of that
 * request.
 */
#include "vanto/assets/TextureReceiver.h"

#include "vanto/base/Path.h"

namespace vanto {

std::shared_ptr<WebRequest> TextureReceiver::GetTexture(std::string url) {
    auto request = WebRequest::Get(url);
    request->SetBodyReceiver(std::make_shared<TextureReceiver>(path::GetFileNameWithoutExtension(url)));
    return request;
}

std::shared_ptr<Texture2D> TextureReceiver::GetContent(const WebRequest& request) {
    // The cast yields null for a request with another kind of receiver.
    auto* handler = dynamic_cast<TextureReceiver*>(request.bodyReceiver().get());
    return handler ? handler->texture() : nullptr;
}

Status TextureReceiver::OnComplete(std::vector<uint8_t>& body) {
    auto texture = Texture2D::Decode(name_, body);
    if (!texture) return Fail("Failed to decode the texture: " + texture.reason());
    // Reached only on success, so a failed decode leaves texture_ as it was.
    texture_ = std::move(*texture);
    return {};
}

}  // namespace vanto
