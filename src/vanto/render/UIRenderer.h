#pragma once
// A software renderer for the UI: draws the canvases of the running engine into an RGBA frame.
//
// Root canvases in sorting order, each hierarchy depth first; every active graphic's mesh (rebuilt
// first when dirty) is drawn with its texture (sprite pixels, or the font atlas' coverage for texts)
// times its vertex colours, blended over what is below. Masks write and test an 8-bit stencil buffer.
// World units of overlay canvases are screen pixels; frame rows run from the top of the screen.
#include <cstdint>

#include "vanto/assets/Texture.h"
#include "vanto/ui/Mesh.h"
#include "vanto/ui/StencilState.h"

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

// The screen as last drawn: renders the canvases at the screen size (Screen::width × Screen::height)
// over opaque black. This is what a screenshot reads.
PixelImage ReadScreen();

}  // namespace vanto::render

// The presenter's change test was long declared here, and the programs still include this for it.
#include "vanto/render/FrameChanges.h"
