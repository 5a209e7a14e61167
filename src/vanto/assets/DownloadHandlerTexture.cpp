/*
 * Fetches an image by URL and decodes the finished body into a texture named after the URL's file
 * name, reporting the decoder's reason when that fails.
 */
#include "vanto/assets/DownloadHandlerTexture.h"

#include "vanto/base/Path.h"

namespace vanto {

std::shared_ptr<WebRequest> DownloadHandlerTexture::GetTexture(std::string url) {
    auto request = WebRequest::Get(url);
    // The URL is still needed here for the texture's name, so the line above must not move it.
    request->SetDownloadHandler(std::make_shared<DownloadHandlerTexture>(path::GetFileNameWithoutExtension(url)));
    return request;
}

std::shared_ptr<Texture2D> DownloadHandlerTexture::GetContent(const WebRequest& request) {
    auto* handler = dynamic_cast<DownloadHandlerTexture*>(request.downloadHandler().get());
    return handler ? handler->texture() : nullptr;
}

bool DownloadHandlerTexture::OnComplete(std::vector<uint8_t>& body, std::string& error) {
    std::string why;
    texture_ = Texture2D::Decode(name_, body, &why);
    if (!texture_) {
        error = "Failed to decode the texture: " + why;
        return false;
    }
    return true;
}

}  // namespace vanto
