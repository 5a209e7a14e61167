#pragma once
// A graphic that draws a string through the text generator, in the fonts of the game's resources or
// the default fonts.
#include <memory>
#include <string>

#include "vanto/assets/Font.h"
#include "vanto/ui/Graphic.h"
#include "vanto/ui/FontLibrary.h"
#include "vanto/ui/TextGenerator.h"

namespace vanto::ui {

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

}  // namespace vanto::ui
