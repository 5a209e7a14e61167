/*
 * Saves the rendered screen as PNG, once on request or from a component that does so every Nth
 * frame.
 */
#include "player/Screenshots.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "vanto/assets/Texture.h"
#include "vanto/core/Engine.h"
#include "vanto/render/UIRenderer.h"

namespace zelua::player {

bool WriteScreenshot(const std::string& path) {
    const std::vector<uint8_t> png = vanto::EncodePng(vanto::render::ReadScreen());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // An empty encoding and a failed open or write end in the same message.
    if (png.empty() || !out) {
        std::fprintf(stderr, "zelua-player: cannot write the screenshot %s\n", path.c_str());
        return false;
    }
    return true;
}

void ScreenshotEvery::LateUpdate() {
    // With every = 10 the first shot falls at frameCount 9 and is named frame-000010.png;
    // `written` counts successes only.
    const int frame = vanto::Time::frameCount() + 1;  // 1-based, as --screenshot-frame counts
    if (every <= 0 || frame % every != 0) return;
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", frame);
    const std::filesystem::path path = std::filesystem::path(dir) / name;
    if (WriteScreenshot(path.string())) ++written;
}

}  // namespace zelua::player
