#pragma once
// A text with inline images and clickable links. A `<quad url=... size=N width=W />` tag reserves a
// square: the placeholder quad is hidden and a pooled image is placed there, reported to the scripts
// (which put a sprite into it). An `<a href={target}>label</a>` span is clickable: a click inside it
// raises the link event with the target. Degenerate glyph quads are dropped from the mesh.
#include <memory>
#include <regex>
#include <stack>
#include <string>
#include <vector>

#include "vanto/ui/Controls.h"
#include "vanto/ui/EventSystem.h"
#include "vanto/ui/Graphic.h"

namespace App::UI {

class EmojiCBInfo {
public:
    EmojiCBInfo() = default;
    EmojiCBInfo(vanto::GameObject* go, std::string url) : oGameObject(go), sUrl(std::move(url)) {}
    vanto::GameObject* oGameObject = nullptr;
    std::string sUrl;
};

class UIEmojiText : public vanto::ui::Text, public vanto::ui::IPointerClickHandler {
public:
    struct EmojiInfo {
        std::string Name;
        vanto::Vector3 Position;
        float Size = 0;
        std::string Url;
        int VertexIndex = 0;
    };
    struct HyperLink {
        vanto::Rect Rect;
        std::string Href;
        std::string Text;
    };
    using LinkEvent = vanto::ui::UIEvent<std::string>;
    using SpriteSetEvent = vanto::ui::UIEvent<EmojiCBInfo>;

    UIEmojiText();

    bool m_EmojiDirty = false;
    bool m_OnPopulateMesh = false;
    int m_CurrentVertCount = 0;
    std::vector<vanto::ui::UIVertex> m_NewUIVertex;
    std::vector<EmojiInfo> m_EmojiList;
    std::vector<vanto::Handle<vanto::ui::Image>> m_ImageList;
    std::vector<HyperLink> m_HyperLinkList;
    std::shared_ptr<LinkEvent> m_LinkEvent;
    std::shared_ptr<SpriteSetEvent> m_SetSpriteEvent;
    bool m_ParseHyperLink = true;

    static const std::regex& m_EmojiRegex();
    static const std::regex& m_HrefRegex();

    std::shared_ptr<LinkEvent> onClickHyperLink() const { return m_LinkEvent; }
    void set_onClickHyperLink(std::shared_ptr<LinkEvent> e) { m_LinkEvent = std::move(e); }
    std::shared_ptr<SpriteSetEvent> onSetSpriteCallback() const { return m_SetSpriteEvent; }
    void set_onSetSpriteCallback(std::shared_ptr<SpriteSetEvent> e) { m_SetSpriteEvent = std::move(e); }

    // The same text changes nothing; any other (the empty text too) releases the images and
    // rebuilds. A missing value from a script arrives as the empty text.
    void set_text(std::string value) override;
    using vanto::ui::Text::text;

    void OnPointerClick(vanto::ui::PointerEventData& eventData) override;

    // Helpers of the markup.
    static std::string SplitEmojiName(const std::string& url);
    static int CalculateLength(std::string_view text);
    static std::string ReplaceRichText(const std::string& text);
    static std::string StripSymbol(const std::string& text);

protected:
    void Start() override;
    void Update() override;
    void OnPopulateMesh(vanto::ui::MeshBuilder& vh) override;
    // The copy places its own emoji images (Start clears the copied ones) and finds its links again.
    Component* AddCopyTo(vanto::GameObject& g) const override { return g.AddComponent<UIEmojiText>(); }
    void CopyFrom(const Component& original, const vanto::CopyMap& map) override;

private:
    void ReleaseImages();
    void PlaceEmoji(const EmojiInfo& info);
    void ParseHyperLinks();
};

}  // namespace App::UI
