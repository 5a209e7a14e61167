/*
 * Recolours a text mesh by height, one quad at a time. ModifyMesh unpacks the mesh into a triangle
 * list, has ModifyVertices recolour it and writes it back. The colours come from the two fields,
 * which ChangeColor and SetOneColor fill from text.
 */
#include "zelua/ui/TextGradient.h"

#include <algorithm>

#include "vanto/ui/Graphic.h"

namespace zelua::ui {

void TextGradient::CopyFrom(const Component& original, const vanto::CopyMap& map) {
    BaseMeshEffect::CopyFrom(original, map);
    vanto::CopyMembers(*this, original, &TextGradient::topColor, &TextGradient::bottomColor);
}

void TextGradient::ChangeColor(const std::optional<std::string>& sTopColor,
                               const std::optional<std::string>& sBottomColor, bool bUpdate) {
    SetOneColor(sTopColor, 1);
    SetOneColor(sBottomColor, 2);
    // Without bUpdate the new colours show only at the next mesh rebuild.
    if (bUpdate) OnEnable();
}

void TextGradient::SetOneColor(const std::optional<std::string>& text, int nType) {
    if (!text || text->empty()) return;
    vanto::Color c;
    if (!vanto::ui::TryParseHtmlString(*text, c)) return;
    if (nType == 1)
        topColor = vanto::ui::Color32::FromColor(c);
    else
        bottomColor = vanto::ui::Color32::FromColor(c);
}

void TextGradient::ModifyMesh(vanto::ui::MeshBuilder& vh) {
    if (!IsActive()) return;
    std::vector<vanto::ui::UIVertex> list;
    vh.GetTriangleList(list);
    ModifyVertices(list);
    vh.Clear();
    vh.AddTriangleList(list);
}

void TextGradient::ModifyVertices(std::vector<vanto::ui::UIVertex>& vertexList) {
    if (!IsActive()) return;
    // Six vertices are the two triangles of one quad; an incomplete group at the end is left
    // alone.
    for (size_t i = 0; i + 6 <= vertexList.size(); i += 6) {
        float lo = vertexList[i].position.y, hi = lo;
        for (size_t k = i; k < i + 6; ++k) {
            lo = std::min(lo, vertexList[k].position.y);
            hi = std::max(hi, vertexList[k].position.y);
        }
        float range = hi - lo;
        for (size_t k = i; k < i + 6; ++k) {
            float t = range > 0 ? std::clamp((vertexList[k].position.y - lo) / range, 0.0f, 1.0f) : 0.0f;
            // The difference is taken as int because the top channel may be the smaller: bottom
            // 200, top 100 and t 0.25 give 175. Fractions are cut off, so 0 to 255 at t 0.5 gives
            // 127.
            auto mix = [t](uint8_t b, uint8_t top) {
                return static_cast<uint8_t>(static_cast<int>(b + t * (static_cast<int>(top) - b)));
            };
            vertexList[k].color = {mix(bottomColor.r, topColor.r), mix(bottomColor.g, topColor.g),
                                   mix(bottomColor.b, topColor.b), mix(bottomColor.a, topColor.a)};
        }
    }
}

}  // namespace zelua::ui
