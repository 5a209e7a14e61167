#pragma once
// The texture kind of web request: the body is decoded (PNG or JPEG) into a readable texture when the
// transfer succeeds; bytes that are no image end the request as DataProcessingError.
#include <memory>
#include <string>

#include "vanto/assets/Texture.h"
#include "vanto/web/WebRequest.h"

namespace vanto {

class TextureReceiver : public BodyReceiver {
public:
    explicit TextureReceiver(std::string name = {}) : name_(std::move(name)) {}
    // A GET of `url` with this handler attached (not yet sent).
    static std::shared_ptr<WebRequest> GetTexture(std::string url);
    // The texture of a finished request with this handler, or null.
    static std::shared_ptr<Texture2D> GetContent(const WebRequest& request);
    Status OnComplete(std::vector<uint8_t>& body) override;
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }

private:
    std::string name_;
    std::shared_ptr<Texture2D> texture_;
};

}  // namespace vanto
