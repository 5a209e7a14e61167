#include "vanto/render/FrameChanges.h"

#include "vanto/core/Object.h"
#include "vanto/render/UIRenderer.h"
#include "vanto/ui/FontLibrary.h"

namespace vanto::render {

bool FrameChanges::Changed(int width, int height) {
    const uint64_t atlas = ui::FontLibrary::AtlasGeneration();
    const bool same = have_ && DrawChanges::count() == changes_ && atlas == atlas_ && width == width_ && height == height_;
    if (same && ++sinceDigest_ < digestEvery_) return false;
    sinceDigest_ = 0;
    const uint64_t sig = UIRenderer::SceneSignature(width, height);
    // Taken after the digest, whose canvas update may rebuild meshes and so move the count itself.
    changes_ = DrawChanges::count();
    atlas_ = atlas;
    width_ = width;
    height_ = height;
    if (have_ && sig == signature_) return false;
    have_ = true;
    signature_ = sig;
    return true;
}

}  // namespace vanto::render
