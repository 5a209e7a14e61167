#pragma once
// Small UI scenes for tests: an overlay canvas over a small screen, child rectangles, and pixel reads.
#include <cstdint>
#include <string>

#include "vanto/assets/Texture.h"
#include "vanto/core/Application.h"
#include "vanto/core/Object.h"
#include "vanto/ui/Graphic.h"

namespace zelua_test {

// A root canvas on a `width` × `height` screen (world units are screen pixels once laid out).
inline vanto::GameObject* MakeCanvas(int width, int height, float scaleFactor = 1) {
    vanto::Screen::SetResolution(width, height);
    vanto::GameObject* go = vanto::GameObject::CreateUI("Canvas");
    go->AddComponent<vanto::ui::Canvas>()->set_scaleFactor(scaleFactor);
    vanto::ui::Canvas::ForceUpdateCanvases();
    return go;
}

// A child rectangle of `size` whose centre sits at `centre` relative to the parent's centre.
inline vanto::GameObject* MakeChild(vanto::GameObject* parent, const std::string& name, vanto::Vector2 size,
                                    vanto::Vector2 centre = {}) {
    vanto::GameObject* go = vanto::GameObject::CreateUI(name);
    go->transform()->SetParent(parent->transform());
    go->rectTransform()->set_sizeDelta(size);
    go->rectTransform()->set_anchoredPosition(centre);
    return go;
}

struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

// Pixel at (x, y) with y counted up from the bottom of the screen, as UI positions are.
inline Rgba PixelAt(const vanto::PixelImage& frame, int x, int yFromBottom) {
    int row = frame.height - 1 - yFromBottom;
    const uint8_t* p = frame.rgba.data() + (static_cast<size_t>(row) * frame.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

inline std::shared_ptr<vanto::Sprite> SolidSprite(uint8_t r, uint8_t g, uint8_t b, int w = 4, int h = 4) {
    vanto::PixelImage img{w, h, {}};
    for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), {r, g, b, 255});
    return vanto::Sprite::Create(std::make_shared<vanto::Texture2D>("solid", std::move(img)));
}

}  // namespace zelua_test
