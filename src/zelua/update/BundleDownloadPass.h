#pragma once
// The resource road's fetching: the publisher's manifest and its comparison with the installed one,
// the size list and the patches, and the download passes over the bundles that differ.
#include <memory>
#include <string>
#include <utility>

#include "vanto/core/Routine.h"
#include "zelua/update/UpdateState.h"

namespace AssetBundles {
class Manifest;
}  // namespace AssetBundles

namespace zelua::update {

class DownloadQueue;
class UpdaterScreen;

class BundleDownloadPass {
  public:
    // The signature the publisher writes beside the manifest bundle when it signs it.
    static constexpr const char* kManifestSignatureName = "AssetBundles.sig";

    BundleDownloadPass(UpdateState& state, DownloadQueue& downloads, const UpdaterScreen& screen,
                       NetworkErrorTip showNetworkErrorTip)
        : state_(state), downloads_(downloads), screen_(screen), showNetworkErrorTip_(std::move(showNetworkErrorTip)) {}

    vanto::Routine CheckIfNeededUpdate(bool isInternal);
    vanto::Routine DownloadHostManifest(std::string downloadManifestUrl, bool isInternal);
    vanto::Routine GetDownloadAssetBundlesSize();
    vanto::Routine FetchPatchIndex();
    // Of the bundles to fetch, those the device can patch from what it holds.
    void ChoosePatches();
    vanto::Routine StartUpdate();
    // The download-failed tip with the reason, answered before the caller fetches again.
    vanto::Routine ShowDownloadFailedTip();

    // The publisher's manifest of the last comparison, committed when the update finishes.
    const std::shared_ptr<AssetBundles::Manifest>& hostManifest() const { return hostManifest_; }
    // What the pending bundles weigh in KB, as they will travel (patches where chosen).
    int downloadSize() const { return downloadSize_; }

  private:
    UpdateState& state_;
    DownloadQueue& downloads_;
    const UpdaterScreen& screen_;
    NetworkErrorTip showNetworkErrorTip_;
    std::shared_ptr<AssetBundles::Manifest> localManifest_;
    std::shared_ptr<AssetBundles::Manifest> hostManifest_;
    int downloadSize_ = 0;
    std::string patchIndexText_;
};

}  // namespace zelua::update
