#pragma once
// A visible UI element. It builds a mesh (OnPopulateMesh, then the mesh effects on its object, in
// order) when it is dirty, in the canvases' pass.
#include "vanto/core/Math.h"
#include "vanto/core/Object.h"
#include "vanto/ui/Mesh.h"

namespace vanto::ui {

class Canvas;

class Graphic : public Behaviour, public RequiresRectTransform {
  public:
    Color color() const { return color_; }
    void set_color(Color c) {
        color_ = c;
        SetVerticesDirty();
    }
    bool raycastTarget() const { return raycastTarget_; }
    void set_raycastTarget(bool r) { raycastTarget_ = r; }
    RectTransform* rectTransform() const;
    // The canvas this graphic is drawn on (nearest up the hierarchy), or null.
    Canvas* canvas() const;

    void SetVerticesDirty() { MarkDirty(); }
    void SetLayoutDirty() { MarkDirty(); }
    void SetAllDirty() { MarkDirty(); }
    // Dirty, or its rectangle, canvas scale or texture changed since the last build.
    bool NeedsRebuild() const;
    // Builds the mesh now: OnPopulateMesh, then every enabled mesh effect of this object in order.
    void Rebuild();
    const Mesh& mesh() const { return mesh_; }
    int rebuildCount() const { return rebuildCount_; }
    // The texture the mesh's coordinates refer to; empty draws white.
    virtual TextureView mainTexture() const { return {}; }
    // Snaps a point to the pixel grid under a pixel-perfect canvas; the reference canvases are not
    // pixel-perfect, so points stay as they are.
    Vector2 PixelAdjustPoint(Vector2 p) const { return p; }

  protected:
    // Default: one quad over the rectangle in the graphic's colour.
    virtual void OnPopulateMesh(MeshBuilder& vh);
    // Texture coordinates changed under the mesh (a font atlas rebuilt). Asked only in a canvas pass,
    // which runs after a change the change count sees, or of the atlas or the screen size.
    virtual bool MeshOutdated() const { return false; }
    void OnEnable() override { SetAllDirty(); }
    void CopyFrom(const Component& original, const CopyMap& map) override;
    // The rectangle the mesh is built over (empty without a rect transform).
    Rect MeshRect() const;

  private:
    friend class CanvasRebuildQueue;
    void MarkDirty() {
        dirty_ = true;
        DrawChanges::Note();
    }
    Color color_ = Color::white();
    bool raycastTarget_ = true;
    bool dirty_ = true;
    Mesh mesh_;
    Rect builtRect_;
    float builtScale_ = 0;
    int rebuildCount_ = 0;
};

}  // namespace vanto::ui

// Canvases, texts and images were long declared here, and many files still include this for them.
#include "vanto/ui/Canvas.h"
#include "vanto/ui/CanvasRebuildQueue.h"
#include "vanto/ui/Image.h"
#include "vanto/ui/Text.h"
