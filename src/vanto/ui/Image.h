#pragma once
// A graphic that draws a sprite: stretched, sliced by its border, tiled, or filled in part.
#include <memory>

#include "vanto/assets/Texture.h"
#include "vanto/ui/Graphic.h"

namespace vanto::ui {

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
