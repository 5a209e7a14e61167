#pragma once
// Visible UI elements: a canvas, texts and images. Rendering to pixels comes later; these hold the
// state that templates, the framework and scripts set and read.
#include <memory>
#include <string>

#include "vanto/assets/Texture.h"
#include "vanto/core/Math.h"
#include "vanto/core/Object.h"

namespace vanto::ui {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
  public:
    float scaleFactor() const { return scaleFactor_; }
    void set_scaleFactor(float f) { scaleFactor_ = f > 0 ? f : scaleFactor_; }  // must stay positive
    RenderMode renderMode() const { return renderMode_; }
    void set_renderMode(RenderMode m) { renderMode_ = m; }
    int sortingOrder() const { return sortingOrder_; }
    void set_sortingOrder(int o) { sortingOrder_ = o; }

  private:
    float scaleFactor_ = 1;
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
};

class Graphic : public Behaviour {
  public:
    Color color() const { return color_; }
    void set_color(Color c) { color_ = c; }
    bool raycastTarget() const { return raycastTarget_; }
    void set_raycastTarget(bool r) { raycastTarget_ = r; }
    RectTransform* rectTransform() const;
    // The canvas this graphic is drawn on (nearest up the hierarchy), or null.
    Canvas* canvas() const;

  private:
    Color color_ = Color::white();
    bool raycastTarget_ = true;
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
    void set_text(std::string t) { text_ = std::move(t); }
    int fontSize() const { return fontSize_; }
    void set_fontSize(int s) { fontSize_ = s; }
    TextAnchor alignment() const { return alignment_; }
    void set_alignment(TextAnchor a) { alignment_ = a; }
    bool supportRichText() const { return richText_; }
    void set_supportRichText(bool r) { richText_ = r; }
    const std::string& font() const { return font_; }  // a font's package path or name
    void set_font(std::string f) { font_ = std::move(f); }

  private:
    std::string text_;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool richText_ = true;
    std::string font_;
};

class Image : public Graphic {
  public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    // The image holds its sprite (a strong reference, as a drawn sprite must stay loaded).
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void set_sprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
    Type type() const { return type_; }
    void set_type(Type t) { type_ = t; }
    float fillAmount() const { return fillAmount_; }
    void set_fillAmount(float f);  // clamped to 0..1
    FillMethod fillMethod() const { return fillMethod_; }
    void set_fillMethod(FillMethod m) { fillMethod_ = m; }
    int fillOrigin() const { return fillOrigin_; }
    void set_fillOrigin(int o) { fillOrigin_ = o; }
    bool preserveAspect() const { return preserveAspect_; }
    void set_preserveAspect(bool p) { preserveAspect_ = p; }
    // Sliced drawing needs a sprite with a border; otherwise it draws as simple.
    bool hasBorder() const { return sprite_ && sprite_->hasBorder(); }
    // Sets the rectangle's size to the sprite's pixel size.
    void SetNativeSize();

  private:
    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::Simple;
    float fillAmount_ = 1;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    bool preserveAspect_ = false;
};

}  // namespace vanto::ui
