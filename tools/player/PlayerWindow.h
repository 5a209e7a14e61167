#pragma once
// The player's desktop window (SDL2): each frame the software renderer draws is shown scaled to fit
// the window with its aspect kept, and the mouse, touch, keyboard and window events are fed into the
// engine's event system, input state and application events.
//
// Only frames whose content changed are drawn (the UI change count, then the scene signature). The
// frame is scaled on the CPU straight into the window's pixels, which are put on screen 1:1; an
// overlay that changes recomposes only its rows, and a window that is exposed is put again as it was.
// SDL's video subsystem is loaded by Open() only, so a headless player never touches it.
#include <cstdint>
#include <memory>
#include <string>

#include "player/Letterbox.h"
#include "vanto/assets/Texture.h"
#include "vanto/core/Engine.h"

namespace zelua::player {

// True when the environment names a desktop to open a window on (DISPLAY or WAYLAND_DISPLAY).
bool DisplayAvailable();
inline constexpr const char* kNoDisplayMessage =
    "--window needs a desktop display, and neither DISPLAY nor WAYLAND_DISPLAY is set";

class PlayerWindow : public vanto::EngineService {
  public:
    struct Options {
        int gameWidth = 1080;
        int gameHeight = 2400;
        std::string title = "zelua-player";
        // Initial window size; 0: the largest that fits the desktop (at most the game's size).
        int windowWidth = 0;
        int windowHeight = 0;
    };

    // Opens the window; throws PlayerError (exit status 2) when SDL cannot (no display, no video driver).
    static std::shared_ptr<PlayerWindow> Open(const Options& options);
    ~PlayerWindow() override;

    // A text shown over the game in a box across the bottom of the window until cleared (for example
    // a script error); several lines are kept as written. Empty clears it.
    void SetErrorOverlay(const std::string& text);
    void ClearErrorOverlay() { SetErrorOverlay(""); }

    // F3: frame time, frames per second and Lua memory in the top-left corner.
    void SetStatsOverlayShown(bool shown);

    // Engine hooks: input before the frame, presentation after it, SDL shut down with the engine.
    void OnFrameStart() override;
    void OnFrameEnd() override;
    void OnShutdown() override;

    // The presentation of one frame, for benchmarks: `frame` scaled into the window and put on
    // screen. It is read again for repaints until the next frame, so it must outlive its showing.
    void PresentFrame(const vanto::PixelImage& frame);
    // How frames reach the screen, for benchmark reports (the video driver, the scaler's code).
    std::string presentationName() const;

    struct Impl;

  private:
    explicit PlayerWindow(std::unique_ptr<Impl> impl);
    void HandleEvents();
    void ShowFrame(const vanto::PixelImage& frame);  // `frame` on screen from the next Present()
    void Present();
    void UpdateOverlays();

    std::unique_ptr<Impl> impl_;
    bool statsShown_ = false;
    std::string errorText_;
};

}  // namespace zelua::player
