#pragma once
// Visible UI elements: a canvas, texts and images. Each graphic builds a mesh (OnPopulateMesh, then
// the mesh effects on its object, in order) when it is dirty; canvases rebuild dirty graphics once a
// frame, after the late updates, and before a frame is rendered.
#include <memory>
#include <string>

#include "vanto/assets/Font.h"
#include "vanto/assets/Texture.h"
#include "vanto/core/Math.h"
#include "vanto/core/Object.h"
#include "vanto/ui/Mesh.h"
#include "vanto/ui/TextGenerator.h"

namespace vanto::ui {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour, public RequiresRectTransform {
  public:
    float scaleFactor() const { return scaleFactor_; }
    void set_scaleFactor(float f) { DrawChanges::Set(scaleFactor_, f > 0 ? f : scaleFactor_); }  // must stay positive
    RenderMode renderMode() const { return renderMode_; }
    void set_renderMode(RenderMode m) { DrawChanges::Set(renderMode_, m); }
    int sortingOrder() const { return sortingOrder_; }
    void set_sortingOrder(int o) { DrawChanges::Set(sortingOrder_, o); }
    // No canvas above this one.
    bool isRootCanvas() const;
    Canvas* rootCanvas();

    // Rebuilds the mesh of every dirty graphic (and lays root canvases over the screen) now.
    static void ForceUpdateCanvases();
    // A root overlay canvas spans the screen: its rectangle is the screen divided by the scale factor,
    // scaled by it and centred, so world units are screen pixels (y up, origin bottom-left).
    void DriveRootRect();

  protected:
    void LateUpdate() override;
    Component* AddCopyTo(GameObject& g) const override { return g.AddComponent<Canvas>(); }
    void CopyFrom(const Component& original, const CopyMap& map) override;

  private:
    float scaleFactor_ = 1;
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
};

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

// The pending-rebuild queue of the canvases.
class CanvasRebuildQueue {
  public:
    // Takes the graphic out of the pending rebuild (a later change queues it again).
    static void Remove(Graphic* g);
};

// Numbering as the usual engine's text anchors.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
bool ParseTextAnchor(const std::string& name, TextAnchor& out);

class Text : public Graphic {
  public:
    const std::string& text() const { return text_; }
    virtual void set_text(std::string t) {
        if (t == text_) return;
        text_ = std::move(t);
        SetVerticesDirty();
    }
    int fontSize() const { return fontSize_; }
    void set_fontSize(int s) {
        fontSize_ = s;
        SetVerticesDirty();
    }
    TextAnchor alignment() const { return alignment_; }
    void set_alignment(TextAnchor a) {
        alignment_ = a;
        SetVerticesDirty();
    }
    bool supportRichText() const { return richText_; }
    void set_supportRichText(bool r) {
        richText_ = r;
        SetVerticesDirty();
    }
    // The font's name: the package path of a font of the game's resources, or a font file path.
    const std::string& font() const { return font_; }
    // A package path whose font asset is loaded (its bundle is), else a font file path. Anything else
    // is reported by name when the text is laid out, and the default fonts draw it. "" is the default.
    void set_font(std::string f);
    // A font of the game's resources (null: the default fonts); the text holds it while it uses it.
    const std::shared_ptr<Font>& fontAsset() const { return fontAsset_; }
    void set_fontAsset(std::shared_ptr<Font> f);
    FontStyle fontStyle() const { return fontStyle_; }
    void set_fontStyle(FontStyle s) {
        fontStyle_ = s;
        SetVerticesDirty();
    }
    float lineSpacing() const { return lineSpacing_; }
    void set_lineSpacing(float s) {
        lineSpacing_ = s;
        SetVerticesDirty();
    }

    // The canvas scale factor (1 without a canvas): the generator works in pixels.
    float pixelsPerUnit() const;
    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
    // The layout of the current text in the current rectangle, in pixels (laid out on demand).
    const TextGenerator& cachedTextGenerator();
    TextureView mainTexture() const override { return FontLibrary::AtlasTexture(); }

  protected:
    void OnPopulateMesh(MeshBuilder& vh) override;
    bool MeshOutdated() const override;
    Component* AddCopyTo(GameObject& g) const override { return g.AddComponent<Text>(); }
    void CopyFrom(const Component& original, const CopyMap& map) override;

  private:
    TextGenerator generator_;
    FontStyle fontStyle_ = FontStyle::Normal;
    float lineSpacing_ = 1;
    std::string text_;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool richText_ = true;
    std::string font_;
    std::shared_ptr<Font> fontAsset_;
    uint64_t builtStyleVersion_ = 0;
};

class Image : public Graphic {
  public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    // The image holds its sprite (a strong reference, as a drawn sprite must stay loaded).
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void set_sprite(std::shared_ptr<Sprite> s) {
        sprite_ = std::move(s);
        SetAllDirty();
    }
    Type type() const { return type_; }
    void set_type(Type t) {
        type_ = t;
        SetVerticesDirty();
    }
    float fillAmount() const { return fillAmount_; }
    void set_fillAmount(float f);  // clamped to 0..1
    FillMethod fillMethod() const { return fillMethod_; }
    void set_fillMethod(FillMethod m) {
        fillMethod_ = m;
        SetVerticesDirty();
    }
    int fillOrigin() const { return fillOrigin_; }
    void set_fillOrigin(int o) {
        fillOrigin_ = o;
        SetVerticesDirty();
    }
    bool fillClockwise() const { return fillClockwise_; }
    void set_fillClockwise(bool c) {
        fillClockwise_ = c;
        SetVerticesDirty();
    }
    bool fillCenter() const { return fillCenter_; }
    void set_fillCenter(bool c) {
        fillCenter_ = c;
        SetVerticesDirty();
    }
    bool preserveAspect() const { return preserveAspect_; }
    void set_preserveAspect(bool p) {
        preserveAspect_ = p;
        SetVerticesDirty();
    }
    TextureView mainTexture() const override;
    // Sliced drawing needs a sprite with a border; otherwise it draws as simple.
    bool hasBorder() const { return sprite_ && sprite_->hasBorder(); }
    // Sets the rectangle's size to the sprite's pixel size.
    void SetNativeSize();

  protected:
    // Simple and tiled: the sprite over the rectangle; sliced: nine patches by the sprite's border;
    // filled: the part given by the fill method, origin and amount (radial fills cut the quads).
    void OnPopulateMesh(MeshBuilder& vh) override;
    Component* AddCopyTo(GameObject& g) const override { return g.AddComponent<Image>(); }
    void CopyFrom(const Component& original, const CopyMap& map) override;

  private:
    bool fillClockwise_ = true;
    bool fillCenter_ = true;
    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::Simple;
    float fillAmount_ = 1;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    bool preserveAspect_ = false;
};

}  // namespace vanto::ui
