#pragma once
#include <cstdint>

namespace vanto::render {

// Tells a presenter whether a frame must be drawn: only when the UI's change count, the font atlas or
// the size moved since the last drawn frame, and their digest differs. Call it once the canvases have
// been updated for the frame (after the late updates). Every `digestEveryFrames` unchanged frames the
// digest is taken anyway, for texture pixels swapped under a graphic without telling it.
class FrameChanges {
  public:
    explicit FrameChanges(int digestEveryFrames = 60) : digestEvery_(digestEveryFrames) {}
    bool Changed(int width, int height);

  private:
    int digestEvery_;
    int sinceDigest_ = 0;
    bool have_ = false;
    uint64_t changes_ = 0, atlas_ = 0, signature_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace vanto::render
