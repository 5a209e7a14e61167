#pragma once
// Recolours every glyph quad of its graphic with a vertical gradient: the bottom colour at the quad's
// lowest edge, the top colour at its highest, whatever the text's own colour. A quad without height
// takes the bottom colour.
#include <optional>
#include <string>
#include <vector>

#include "vanto/ui/MeshEffect.h"

namespace zelua::ui {

class TextGradient : public vanto::ui::BaseMeshEffect {
public:
    vanto::ui::Color32 topColor{255, 255, 255, 255};
    vanto::ui::Color32 bottomColor{0, 0, 0, 255};

    // Top, then bottom; with bUpdate the graphic rebuilds its mesh with them.
    void ChangeColor(const std::optional<std::string>& sTopColor, const std::optional<std::string>& sBottomColor,
                     bool bUpdate);
    // An HTML-style colour: the top colour for nType 1, the bottom colour for any other; null, "" or
    // an unparsable text changes nothing.
    void SetOneColor(const std::optional<std::string>& sBottomColor, int nType);
    void SetTopColor(vanto::Color color) { topColor = vanto::ui::Color32::FromColor(color); }
    void SetBottomColor(vanto::Color color) { bottomColor = vanto::ui::Color32::FromColor(color); }

    void ModifyMesh(vanto::ui::MeshBuilder& vh) override;
    // A triangle list, six vertices per quad, recoloured in place.
    void ModifyVertices(std::vector<vanto::ui::UIVertex>& vertexList);

protected:
    Component* AddCopyTo(vanto::GameObject& g) const override { return g.AddComponent<TextGradient>(); }
    void CopyFrom(const Component& original, const vanto::CopyMap& map) override;
};

}  // namespace zelua::ui
