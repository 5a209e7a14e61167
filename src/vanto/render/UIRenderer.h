#pragma once
// A software renderer for the UI: draws the canvases of the running engine into an RGBA frame.
//
// Root canvases in sorting order, each hierarchy depth first; every active graphic's mesh (rebuilt
// first when dirty) is drawn with its texture (sprite pixels, or the font atlas' coverage for texts)
// times its vertex colours, blended over what is below. Masks write and test an 8-bit stencil buffer.
// World units of overlay canvases are screen pixels; frame rows run from the top of the screen.
#include <cstdint>

#include "vanto/assets/Texture.h"
#include "vanto/ui/Mask.h"
#include "vanto/ui/Mesh.h"

namespace vanto::render {

class UIRenderer {
  public:
    // All canvases at the given size over a frame cleared to `clear`.
    static PixelImage RenderFrame(int width, int height, ui::Color32 clear = {0, 0, 0, 255});
    // The same into `frame`, reusing its storage (a presenter drawing every frame).
    static void RenderFrameInto(PixelImage& frame, int width, int height, ui::Color32 clear = {0, 0, 0, 255});
    // A digest of everything a frame of that size would draw: which graphics, their meshes (by
    // rebuild), places, stencil states and textures. An unchanged digest means an unchanged frame,
    // so a presenter can skip drawing it. Rebuilds dirty graphics first, as drawing does.
    static uint64_t SceneSignature(int width, int height);
    // Draws one triangle list into `frame` (used for every graphic; exposed for tests of the rasteriser),
    // its vertex alphas multiplied by `alpha` (the group fades above the graphic).
    struct Target {
        PixelImage* frame;
        std::vector<uint8_t>* stencil;
    };
    static void DrawMesh(Target& target, const ui::Mesh& mesh, const ui::TextureView& texture,
                         const ui::StencilState& stencil, Vector3 origin, Vector3 scale, float alpha = 1);
};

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

// The screen as last drawn: renders the canvases at the screen size (Screen::width × Screen::height)
// over opaque black. This is what a screenshot reads.
PixelImage ReadScreen();

}  // namespace vanto::render
