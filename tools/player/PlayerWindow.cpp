#include "player/PlayerWindow.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <vector>

#include "player/FrameScaler.h"
#include "player/PlayerError.h"
#include "player/WindowShm.h"
#include "vanto/core/Application.h"
#include "vanto/render/UIRenderer.h"
#include "vanto/script/LuaState.h"
#include "vanto/ui/EventSystem.h"
#include "vanto/ui/Mask.h"
#include "vanto/ui/TextGenerator.h"
#include "zelua/lua/ZeluaManager.h"

namespace zelua::player {

using vanto::ui::EventSystem;
using vanto::ui::Input;
using vanto::ui::KeyCode;

bool DisplayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr KeyCode kStatsKey = static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + 2);  // F3

// One block of text as RGBA pixels over a filled box, through the engine's own text layout and
// rasteriser (so CJK and every other character the game's fonts cover show as in the game).
vanto::PixelImage RenderTextBox(const std::string& text, int fontSize, int maxWidth, vanto::ui::Color32 box) {
    constexpr int kPad = 6;
    vanto::ui::TextGenerator gen;
    vanto::ui::TextGenerationSettings st;
    st.fontSize = fontSize;
    st.alignment = 0;  // upper left
    st.richText = false;
    const int inner = std::max(16, maxWidth - 2 * kPad);
    st.generationExtents = {static_cast<float>(inner), 10000.0f};
    gen.Populate(text, st);
    int textHeight = 0;
    for (const auto& line : gen.lines()) textHeight += line.height;
    textHeight = std::max(textHeight, fontSize) + 2;
    // Narrow texts get a narrow box.
    float right = 0;
    for (const auto& v : gen.verts()) right = std::max(right, v.position.x + inner / 2.0f);
    const int width = std::min(inner, static_cast<int>(std::ceil(right)) + 2);
    st.generationExtents = {static_cast<float>(width), static_cast<float>(textHeight)};
    gen.Populate(text, st);

    vanto::PixelImage img;
    img.width = width + 2 * kPad;
    img.height = textHeight + 2 * kPad;
    img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = box.r;
        img.rgba[i + 1] = box.g;
        img.rgba[i + 2] = box.b;
        img.rgba[i + 3] = box.a;
    }
    vanto::ui::Mesh mesh;
    mesh.vertices = gen.verts();
    for (int q = 0; q + 3 < static_cast<int>(mesh.vertices.size()); q += 4)
        mesh.indices.insert(mesh.indices.end(), {q, q + 1, q + 2, q + 2, q + 3, q});
    std::vector<uint8_t> stencil(static_cast<size_t>(img.width) * img.height, 0);
    vanto::render::UIRenderer::Target target{&img, &stencil};
    vanto::render::UIRenderer::DrawMesh(target, mesh, vanto::ui::FontLibrary::AtlasTexture(), {},
                                        {img.width / 2.0f, img.height / 2.0f, 0}, {1, 1, 1});
    return img;
}

// SDL key → the engine's key code (None for keys the engine does not name).
KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        default: return KeyCode::None;
    }
}

}  // namespace

struct PlayerWindow::Impl {
    SDL_Window* window = nullptr;
    // Under X11 the picture goes to the server in shared images of our own; null where that cannot
    // be had, and the window's pixels are SDL's window surface instead.
    std::unique_ptr<ShmPresenter> shm;
    // SDL's window pixels, shown 1:1; SDL replaces them after a resize.
    SDL_Surface* surface = nullptr;
    // The size of the picture composed, in output pixels.
    int surfaceW = 0, surfaceH = 0;
    // A 32-bit picture composed first when the window's pixels have another layout.
    SDL_Surface* shadow = nullptr;
    FrameScaler scaler;
    const vanto::PixelImage* shown = nullptr;  // the frame on screen, read again for repaints
    vanto::PixelImage stats;
    vanto::PixelImage error;
    bool errorDirty = false;
    // Window rows to compose again, [dirtyFrom, dirtyTo); a repaint alone puts the picture again.
    int dirtyFrom = 0, dirtyTo = 0;
    bool needPresent = true;
    std::string shmRefused;  // why shared images were not used, for the presentation's name

    vanto::render::FrameChanges changes;
    vanto::PixelImage frame;  // kept so that each redraw reuses its storage
    bool minimised = false;

    // The pointer: the mouse, or the first finger down while no other finger drives it.
    bool mouseDown = false;
    SDL_FingerID pointerFinger = -1;
    std::map<SDL_FingerID, vanto::ui::Touch> fingers;

    // Statistics for the overlay.
    Clock::time_point frameStart = Clock::now();
    Clock::time_point windowStart = Clock::now();
    double lastFrameMs = 0, sumFrameMs = 0;
    int framesInWindow = 0;
    std::string statsText;

    ~Impl() {
        shm.reset();  // its images belong to the window
        if (shadow) SDL_FreeSurface(shadow);
        if (window) {
            SDL_DestroyWindow(window);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_Quit();
        }
    }

    void OutputSize(int& w, int& h) const { SDL_GetWindowSizeInPixels(window, &w, &h); }

    Letterbox Box(int gameW, int gameH) const {
        int w = 0, h = 0;
        OutputSize(w, h);
        return Letterbox::Fit(gameW, gameH, w, h);
    }

    // Window coordinates (points) to output pixels, for displays that scale.
    void ToOutput(double& x, double& y) const {
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        OutputSize(ow, oh);
        if (ww > 0 && wh > 0) {
            x *= double(ow) / ww;
            y *= double(oh) / wh;
        }
    }

    void Dirty(int from, int to) {
        if (from >= to) return;
        if (dirtyFrom >= dirtyTo) {
            dirtyFrom = from;
            dirtyTo = to;
        } else {
            dirtyFrom = std::min(dirtyFrom, from);
            dirtyTo = std::max(dirtyTo, to);
        }
    }

    // Where the overlays stand in the window, as rectangles of their images' top rows.
    SDL_Rect StatsRect(bool shown) const {
        return shown && !stats.rgba.empty() ? SDL_Rect{8, 8, stats.width, stats.height} : SDL_Rect{};
    }
    SDL_Rect ErrorRect(bool shown) const {
        if (!shown || error.rgba.empty()) return {};
        // Longer than the window: its top lines stay in view.
        const int h = std::max(0, std::min(error.height, surfaceH - 16));
        return {8, surfaceH - 8 - h, error.width, h};
    }

    // 32-bit pixels to compose into, `pitch` bytes a row.
    struct Canvas {
        uint8_t* pixels = nullptr;
        int pitch = 0;
        FrameScaler::Order order = FrameScaler::Order::RGBA;
    };
    // Which overlays go over the frame.
    struct Overlays {
        bool stats = false;
        bool error = false;
    };
    void Compose(const Canvas& canvas, int from, int to, Overlays overlays);
    void ComposeSurface(int from, int to, Overlays overlays);
    bool PresentShm(int from, int to, Overlays overlays);
    void PresentSurface(int from, int to, Overlays overlays);

    // Input of one frame, SDL's events into the engine's.
    bool ToGame(double x, double y, bool scaleFromWindow, vanto::Vector2& out) const;
    void AgeFingers();
    void OnWindowEvent(const SDL_WindowEvent& e, bool errorShown);
    void OnMouseButton(const SDL_MouseButtonEvent& e);
    void OnMouseMotion(const SDL_MouseMotionEvent& e);
    void OnMouseWheel(const SDL_MouseWheelEvent& e);
    bool OnFinger(const SDL_TouchFingerEvent& e);  // true when the touches changed
    void PublishTouches(bool changed);
};

namespace {

// `image` (straight alpha) over the rows [from, to) of a 32-bit picture, its top-left at (x, y).
void BlendOver(const vanto::PixelImage& image, SDL_Rect at, uint8_t* pixels, int pitch, int width, int from, int to,
               bool bgra) {
    const int x0 = std::max(0, at.x), x1 = std::min(width, at.x + at.w);
    for (int y = std::max(from, at.y); y < std::min(to, at.y + at.h); ++y) {
        const uint8_t* src = image.rgba.data() + (static_cast<size_t>(y - at.y) * image.width + (x0 - at.x)) * 4;
        uint8_t* dst = pixels + static_cast<size_t>(y) * pitch + x0 * 4;
        for (int x = x0; x < x1; ++x, src += 4, dst += 4) {
            const int a = src[3], keep = 255 - a;
            const uint8_t r = src[0], g = src[1], b = src[2];
            dst[bgra ? 2 : 0] = static_cast<uint8_t>((r * a + dst[bgra ? 2 : 0] * keep + 127) / 255);
            dst[1] = static_cast<uint8_t>((g * a + dst[1] * keep + 127) / 255);
            dst[bgra ? 0 : 2] = static_cast<uint8_t>((b * a + dst[bgra ? 0 : 2] * keep + 127) / 255);
        }
    }
}

// The layout of 32-bit pixels by their masks; false for any other layout.
bool PixelOrder(const SDL_PixelFormat* f, FrameScaler::Order& order) {
    if (f->BytesPerPixel != 4 || SDL_BYTEORDER != SDL_LIL_ENDIAN) return false;
    if (f->Rmask == 0x000000FF && f->Gmask == 0x0000FF00 && f->Bmask == 0x00FF0000) {
        order = FrameScaler::Order::RGBA;
        return true;
    }
    if (f->Rmask == 0x00FF0000 && f->Gmask == 0x0000FF00 && f->Bmask == 0x000000FF) {
        order = FrameScaler::Order::BGRA;
        return true;
    }
    return false;
}

}  // namespace

// Rows [from, to) of the window: black bars, the scaled frame, the overlays over both.
void PlayerWindow::Impl::Compose(const Canvas& canvas, int from, int to, Overlays overlays) {
    uint8_t* const pixels = canvas.pixels;
    const int pitch = canvas.pitch;
    const FrameScaler::Order order = canvas.order;
    const Letterbox box = shown ? Letterbox::Fit(shown->width, shown->height, surfaceW, surfaceH) : Letterbox{};
    constexpr uint32_t kBlack = 0xFF000000u;  // opaque black in either byte order
    for (int y = from; y < to; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * pitch);
        if (y < box.y || y >= box.y + box.height) {
            std::fill_n(row, surfaceW, kBlack);
        } else {
            std::fill_n(row, box.x, kBlack);
            std::fill(row + box.x + box.width, row + surfaceW, kBlack);
        }
    }
    if (shown && box.width > 0 && box.height > 0) {
        scaler.Configure(shown->width, shown->height, box.width, box.height, order);
        scaler.Scale(shown->rgba.data(), static_cast<size_t>(shown->width) * 4,
                     pixels + static_cast<size_t>(box.y) * pitch + static_cast<size_t>(box.x) * 4, pitch,
                     from - box.y, to - box.y);
    }
    const bool bgra = order == FrameScaler::Order::BGRA;
    if (overlays.stats) BlendOver(stats, StatsRect(true), pixels, pitch, surfaceW, from, to, bgra);
    if (overlays.error) BlendOver(error, ErrorRect(true), pixels, pitch, surfaceW, from, to, bgra);
}

void PlayerWindow::Impl::ComposeSurface(int from, int to, Overlays overlays) {
    FrameScaler::Order order = FrameScaler::Order::RGBA;
    SDL_Surface* target = surface;
    if (!PixelOrder(surface->format, order)) {
        if (!shadow || shadow->w != surfaceW || shadow->h != surfaceH) {
            if (shadow) SDL_FreeSurface(shadow);
            shadow = SDL_CreateRGBSurfaceWithFormat(0, surfaceW, surfaceH, 32, SDL_PIXELFORMAT_RGBA32);
            if (!shadow) return;
        }
        target = shadow;
        order = FrameScaler::Order::RGBA;
    }
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    Compose({static_cast<uint8_t*>(target->pixels), target->pitch, order}, from, to, overlays);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (target == shadow) {
        SDL_Rect band{0, from, surfaceW, to - from};
        SDL_BlitSurface(shadow, &band, surface, &band);
    }
}

// Rows [from, to) composed into the buffer the server is done with and put; false when no shared
// image can be had (the caller falls back to SDL's window surface).
bool PlayerWindow::Impl::PresentShm(int from, int to, Overlays overlays) {
    if (surfaceW <= 0 || surfaceH <= 0) return true;  // nothing to show in a window of no size
    if (from >= to) {
        if (!needPresent || shm->Repaint()) {
            needPresent = false;
            return true;
        }
        from = 0;
        to = surfaceH;
    }
    ShmPresenter::Buffer* b = shm->Next(surfaceW, surfaceH);
    if (!b) return false;
    // The rows this buffer missed while the other one was shown are brought up to date with it.
    if (b->staleFrom < b->staleTo) {
        from = std::min(from, b->staleFrom);
        to = std::max(to, b->staleTo);
    }
    if (needPresent) {
        from = 0;
        to = surfaceH;
    }
    Compose({b->pixels, b->pitch, b->order}, from, to, overlays);
    shm->Put(from, to);
    needPresent = false;
    return true;
}

void PlayerWindow::Impl::PresentSurface(int from, int to, Overlays overlays) {
    if (from < to) {
        ComposeSurface(from, to, overlays);
        if (!needPresent) {
            SDL_Rect band{0, from, surfaceW, to - from};
            SDL_UpdateWindowSurfaceRects(window, &band, 1);
            return;
        }
    }
    if (needPresent) SDL_UpdateWindowSurface(window);
    needPresent = false;
}

namespace {

// The input state's number for a mouse button the UI does not use (the left one drives the pointer).
int SecondaryButton(uint8_t sdlButton) {
    return sdlButton == SDL_BUTTON_RIGHT ? 1 : sdlButton == SDL_BUTTON_MIDDLE ? 2 : 0;
}

// True when the stats key went down.
bool HandleKey(const SDL_KeyboardEvent& e) {
    const KeyCode code = MapKey(e.keysym.sym);
    if (code == KeyCode::None) return false;
    const bool down = e.type == SDL_KEYDOWN;
    Input::SetKey(code, down);
    if (!down) return false;
    switch (code) {
        case KeyCode::Backspace:
        case KeyCode::Delete:
        case KeyCode::LeftArrow:
        case KeyCode::RightArrow:
        case KeyCode::UpArrow:
        case KeyCode::DownArrow:
        case KeyCode::Home:
        case KeyCode::End:
        case KeyCode::Return:
            EventSystem::SendEditKey(static_cast<int>(code));
            break;
        default: break;
    }
    return code == kStatsKey;
}

}  // namespace

bool PlayerWindow::Impl::ToGame(double x, double y, bool scaleFromWindow, vanto::Vector2& out) const {
    const int gw = vanto::Screen::width(), gh = vanto::Screen::height();
    if (scaleFromWindow) ToOutput(x, y);
    float gx = 0, gy = 0;
    const bool inside = Box(gw, gh).ToGame(x, y, gw, gh, gx, gy);
    out = {gx, gy};
    return inside;
}

// Fingers that ended last frame are gone; the others stand still until they move.
void PlayerWindow::Impl::AgeFingers() {
    for (auto it = fingers.begin(); it != fingers.end();) {
        if (it->second.phase == vanto::ui::Touch::Phase::Ended) {
            it = fingers.erase(it);
        } else {
            it->second.phase = vanto::ui::Touch::Phase::Stationary;
            it->second.deltaPosition = {};
            ++it;
        }
    }
}

void PlayerWindow::Impl::OnWindowEvent(const SDL_WindowEvent& e, bool errorShown) {
    vanto::Engine* engine = vanto::Engine::Current();
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (engine && !vanto::Application::isFocused()) engine->SetApplicationFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (engine && vanto::Application::isFocused()) engine->SetApplicationFocus(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised = true;
            if (engine && !vanto::Application::isPaused()) engine->SetApplicationPause(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (minimised) {
                minimised = false;
                if (engine && vanto::Application::isPaused()) engine->SetApplicationPause(false);
            }
            needPresent = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            errorDirty = errorShown;
            needPresent = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED: needPresent = true; break;
        default: break;
    }
}

void PlayerWindow::Impl::OnMouseButton(const SDL_MouseButtonEvent& e) {
    if (e.which == SDL_TOUCH_MOUSEID) return;
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    if (int b = SecondaryButton(e.button); b > 0) {
        Input::SetPointerButton(b, down);
        return;
    }
    if (e.button != SDL_BUTTON_LEFT) return;
    vanto::Vector2 p;
    if (down) {
        if (pointerFinger >= 0) return;
        if (!ToGame(e.x, e.y, true, p)) return;  // on the letterbox bars
        mouseDown = true;
        SDL_CaptureMouse(SDL_TRUE);
        EventSystem::PointerDown(p);
    } else {
        if (!mouseDown) return;
        ToGame(e.x, e.y, true, p);
        mouseDown = false;
        SDL_CaptureMouse(SDL_FALSE);
        EventSystem::PointerUp(p);
    }
}

void PlayerWindow::Impl::OnMouseMotion(const SDL_MouseMotionEvent& e) {
    if (e.which == SDL_TOUCH_MOUSEID || pointerFinger >= 0) return;
    vanto::Vector2 p;
    ToGame(e.x, e.y, true, p);
    EventSystem::PointerMove(p);
}

void PlayerWindow::Impl::OnMouseWheel(const SDL_MouseWheelEvent& e) {
    if (e.which == SDL_TOUCH_MOUSEID) return;
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    vanto::Vector2 p;
    if (!ToGame(mx, my, true, p)) return;
    float dx = static_cast<float>(e.x), dy = static_cast<float>(e.y);
    if (e.direction == SDL_MOUSEWHEEL_FLIPPED) {
        dx = -dx;
        dy = -dy;
    }
    EventSystem::Scroll(p, {dx, dy});
}

bool PlayerWindow::Impl::OnFinger(const SDL_TouchFingerEvent& e) {
    int ow = 0, oh = 0;
    OutputSize(ow, oh);
    vanto::Vector2 p;
    const bool inside = ToGame(e.x * ow, e.y * oh, false, p);
    const SDL_FingerID id = e.fingerId;
    if (e.type == SDL_FINGERDOWN) {
        if (!inside) return false;
        vanto::ui::Touch t;
        // The smallest number no finger down holds, as a phone numbers its touches.
        for (bool taken = true; taken; ++t.fingerId) {
            taken = false;
            for (const auto& [other, ot] : fingers) taken = taken || ot.fingerId == t.fingerId;
            if (!taken) break;
        }
        t.position = p;
        t.phase = vanto::ui::Touch::Phase::Began;
        fingers[id] = t;
        if (pointerFinger < 0 && !mouseDown) {
            pointerFinger = id;
            EventSystem::PointerDown(p);
        }
        return true;
    }
    auto found = fingers.find(id);
    if (found == fingers.end()) return false;
    vanto::ui::Touch& t = found->second;
    t.deltaPosition = t.deltaPosition + (p - t.position);
    t.position = p;
    if (e.type == SDL_FINGERUP)
        t.phase = vanto::ui::Touch::Phase::Ended;
    else if (t.phase != vanto::ui::Touch::Phase::Began)
        t.phase = vanto::ui::Touch::Phase::Moved;
    if (id == pointerFinger) {
        if (e.type == SDL_FINGERUP) {
            pointerFinger = -1;
            EventSystem::PointerUp(p);
        } else {
            EventSystem::PointerMove(p);
        }
    }
    return true;
}

// Touch 0 is the event system's pointer; further fingers are further touches of the input state.
void PlayerWindow::Impl::PublishTouches(bool changed) {
    if (!changed && fingers.empty()) return;
    std::vector<vanto::ui::Touch> touches;
    for (const auto& [id, t] : fingers) touches.push_back(t);
    std::sort(touches.begin(), touches.end(), [](const auto& a, const auto& b) { return a.fingerId < b.fingerId; });
    Input::SetTouches(std::move(touches));
}

std::shared_ptr<PlayerWindow> PlayerWindow::Open(const Options& options) {
    if (!DisplayAvailable()) throw PlayerError(2, kNoDisplayMessage);
    // Composed and non-Latin text arrives through the X input method, which needs a UTF-8 character
    // locale; only the character class is changed, so number formatting stays as it was.
    const char* ctype = std::setlocale(LC_CTYPE, "");
    if (!ctype || std::string(ctype) == "C" || std::string(ctype) == "POSIX") std::setlocale(LC_CTYPE, "C.UTF-8");
    // The window's pixels are written directly and put on screen 1:1 (shared memory under X11):
    // a GL texture scaled by a software GL costs several times the frame's own drawing.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A click that focuses the window is also a click in the game.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL talks to the session bus (screen saver); let it close that connection when it quits.
    SDL_SetHint("SDL_SHUTDOWN_DBUS_ON_QUIT", "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw PlayerError(2, std::string("cannot open a window: ") + SDL_GetError());
    auto impl = std::make_unique<Impl>();
    int w = options.windowWidth, h = options.windowHeight;
    if (w <= 0 || h <= 0) {
        SDL_Rect usable{0, 0, 1280, 800};
        SDL_GetDisplayUsableBounds(0, &usable);
        // The largest size that fits the desktop with room for window borders, never above the game's.
        double scale = std::min({1.0, usable.w * 0.9 / options.gameWidth, usable.h * 0.9 / options.gameHeight});
        w = std::max(1, static_cast<int>(options.gameWidth * scale));
        h = std::max(1, static_cast<int>(options.gameHeight * scale));
    }
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        const std::string why = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw PlayerError(2, why);
    }
    impl->shm = ShmPresenter::Create(impl->window, impl->shmRefused);
    if (!impl->shm && !SDL_GetWindowSurface(impl->window))
        throw PlayerError(2, std::string("cannot draw in the window: ") + SDL_GetError());
    SDL_StartTextInput();
    return std::shared_ptr<PlayerWindow>(new PlayerWindow(std::move(impl)));
}

PlayerWindow::PlayerWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PlayerWindow::~PlayerWindow() = default;

void PlayerWindow::OnShutdown() {
    impl_.reset();
}

void PlayerWindow::SetErrorOverlay(const std::string& text) {
    if (text == errorText_) return;
    // UpdateOverlays() dirties the old box's rows before it draws the new one.
    if (impl_) impl_->errorDirty = true;
    errorText_ = text;
}

void PlayerWindow::SetStatsOverlayShown(bool shown) {
    if (shown == statsShown_) return;
    if (impl_) {
        SDL_Rect was = impl_->StatsRect(statsShown_);
        impl_->Dirty(was.y, was.y + was.h);
        impl_->statsText.clear();
    }
    statsShown_ = shown;
}

void PlayerWindow::OnFrameStart() {
    if (!impl_) return;
    impl_->frameStart = Clock::now();
    HandleEvents();
}

void PlayerWindow::HandleEvents() {
    Impl& m = *impl_;
    m.AgeFingers();
    bool touchesChanged = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // As Application.Quit(): the quit hooks run once and the player exits with 0.
                vanto::Application::Quit(0);
                break;
            case SDL_WINDOWEVENT: m.OnWindowEvent(e.window, !errorText_.empty()); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: m.OnMouseButton(e.button); break;
            case SDL_MOUSEMOTION: m.OnMouseMotion(e.motion); break;
            case SDL_MOUSEWHEEL: m.OnMouseWheel(e.wheel); break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: touchesChanged = m.OnFinger(e.tfinger) || touchesChanged; break;
            case SDL_TEXTINPUT: EventSystem::TypeText(e.text.text); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (HandleKey(e.key) && !e.key.repeat) SetStatsOverlayShown(!statsShown_);
                break;
            default: break;
        }
    }
    m.PublishTouches(touchesChanged);
}

void PlayerWindow::OnFrameEnd() {
    if (!impl_) return;
    Impl& m = *impl_;
    const int gw = vanto::Screen::width(), gh = vanto::Screen::height();
    // The canvases' late update has built every mesh by now, so an unchanged frame costs a comparison.
    if (m.changes.Changed(gw, gh)) {
        vanto::render::UIRenderer::RenderFrameInto(m.frame, gw, gh);
        ShowFrame(m.frame);
    }
    // A new frame and a changed overlay go out in one put: two would scale the frame twice, and with
    // two shared images in turn the second would start from the other image's stale rows.
    UpdateOverlays();
    if (m.needPresent || m.dirtyFrom < m.dirtyTo) Present();
    // The frame's own work, drawing included; the pacing sleep is not part of it.
    const auto now = Clock::now();
    m.lastFrameMs = std::chrono::duration<double, std::milli>(now - m.frameStart).count();
    m.sumFrameMs += m.lastFrameMs;
    ++m.framesInWindow;
}

void PlayerWindow::ShowFrame(const vanto::PixelImage& frame) {
    Impl& m = *impl_;
    m.shown = &frame;
    m.Dirty(0, std::numeric_limits<int>::max());
}

void PlayerWindow::PresentFrame(const vanto::PixelImage& frame) {
    ShowFrame(frame);
    Present();
}

std::string PlayerWindow::presentationName() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    const FrameScaler::Code code = impl_ ? impl_->scaler.code() : FrameScaler::Code::Plain;
    std::string way = impl_ && impl_->shm ? " shared images, two in turn" : " window surface";
    if (impl_ && !impl_->shm && !impl_->shmRefused.empty()) way += " (shared images refused: " + impl_->shmRefused + ")";
    return std::string(driver ? driver : "?") + way + ", scaled on the CPU (" +
           (code == FrameScaler::Code::Avx2 ? "AVX2" : "plain") + ")";
}

void PlayerWindow::UpdateOverlays() {
    Impl& m = *impl_;
    if (statsShown_) {
        const auto now = Clock::now();
        const double span = std::chrono::duration<double>(now - m.windowStart).count();
        if (m.statsText.empty() || span >= 0.5) {
            const double fps = span > 0 ? m.framesInWindow / span : 0;
            const double avg = m.framesInWindow > 0 ? m.sumFrameMs / m.framesInWindow : m.lastFrameMs;
            long long luaBytes = 0;
            if (lua::ZeluaManager* zm = lua::ZeluaManager::Peek())
                if (auto* env = zm->GetLuaEnv()) luaBytes = env->MemoryBytes();
            char line[160];
            std::snprintf(line, sizeof line, "frame %.2f ms  %.0f fps  Lua %.0f KB", avg, fps, luaBytes / 1024.0);
            m.windowStart = now;
            m.framesInWindow = 0;
            m.sumFrameMs = 0;
            if (line != m.statsText) {
                m.statsText = line;
                SDL_Rect was = m.StatsRect(true);
                m.Dirty(was.y, was.y + was.h);
                m.stats = RenderTextBox(m.statsText, 16, 600, {0, 0, 0, 170});
                SDL_Rect now = m.StatsRect(true);
                m.Dirty(now.y, now.y + now.h);
            }
        }
    }
    if (m.errorDirty) {
        m.errorDirty = false;
        int ow = 0, oh = 0;
        m.OutputSize(ow, oh);
        SDL_Rect was = m.ErrorRect(true);
        m.Dirty(was.y, was.y + was.h);
        if (errorText_.empty())
            m.error = {};
        else
            m.error = RenderTextBox(errorText_, 15, std::max(64, ow - 16), {150, 20, 20, 225});
        SDL_Rect now = m.ErrorRect(true);
        m.Dirty(now.y, now.y + now.h);
    }
}

// Only the rows that changed are composed and put on screen; a repaint puts the whole picture again.
void PlayerWindow::Present() {
    Impl& m = *impl_;
    if (m.shm) {
        int w = 0, h = 0;
        m.OutputSize(w, h);
        if (w != m.surfaceW || h != m.surfaceH) {
            m.surfaceW = w;
            m.surfaceH = h;
            m.Dirty(0, h);
        }
        const int from = std::max(0, m.dirtyFrom), to = std::min(m.surfaceH, m.dirtyTo);
        if (m.PresentShm(from, to, {statsShown_, !errorText_.empty()})) {
            m.dirtyFrom = m.dirtyTo = 0;
            return;
        }
        // No shared image of this size: SDL's window surface from now on, the whole picture again.
        m.shm.reset();
        m.surface = nullptr;
        m.needPresent = true;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(m.window);
    if (!surface) return;
    if (surface != m.surface || surface->w != m.surfaceW || surface->h != m.surfaceH) {
        m.surface = surface;
        m.surfaceW = surface->w;
        m.surfaceH = surface->h;
        m.Dirty(0, m.surfaceH);
    }
    const int from = std::max(0, m.dirtyFrom), to = std::min(m.surfaceH, m.dirtyTo);
    m.dirtyFrom = m.dirtyTo = 0;
    m.PresentSurface(from, to, {statsShown_, !errorText_.empty()});
}

}  // namespace zelua::player
