#pragma once
// The bundle kind of web request: the body is opened as a bundle when the transfer succeeds. Bytes
// that are not a bundle end the request as DataProcessingError with the reason as its error text; the
// body itself stays readable through WebRequest::data().
#include <memory>
#include <string>

#include "vanto/assets/AssetBundle.h"
#include "vanto/web/WebRequest.h"

namespace vanto {

class BundleReceiver : public BodyReceiver {
  public:
    // A GET of `url` with this handler attached (not yet sent).
    static std::shared_ptr<WebRequest> GetAssetBundle(std::string url);
    // The bundle of a finished request with this handler, or null.
    static std::shared_ptr<AssetBundle> GetContent(const WebRequest& request);

    Status OnComplete(std::vector<uint8_t>& body) override;
    const std::shared_ptr<AssetBundle>& assetBundle() const { return bundle_; }

  private:
    std::shared_ptr<AssetBundle> bundle_;
};

}  // namespace vanto
