#pragma once
// The window's picture put on screen through the X server's shared-memory images (MIT-SHM), two
// of them taken in turn. A buffer is handed out again only once the server has said it finished
// copying it, and nothing else waits on the server: its copy of one frame overlaps the making of
// the next, where a synchronous put would stall every frame for the copy.
//
// Kept apart from the window's code so that the X headers (and their macros) stay out of it.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "player/FrameScaler.h"

namespace zelua::player {

class ShmPresenter {
  public:
    // Null, with the reason in `why`, when the window is not an X11 one or the server cannot share
    // memory with this process (no MIT-SHM, a remote display) or uses a pixel layout other than
    // 32-bit RGB: the caller then draws through SDL's window surface.
    static std::unique_ptr<ShmPresenter> Create(SDL_Window* window, std::string& why);
    ~ShmPresenter();
    ShmPresenter(const ShmPresenter&) = delete;
    ShmPresenter& operator=(const ShmPresenter&) = delete;

    struct Buffer {
        uint8_t* pixels = nullptr;
        int pitch = 0, width = 0, height = 0;
        FrameScaler::Order order = FrameScaler::Order::BGRA;
        // Rows [staleFrom, staleTo) lag behind the picture on screen (they were changed in the
        // other buffer): whoever composes into this buffer composes them too.
        int staleFrom = 0, staleTo = 0;
    };

    // The buffer to compose the next picture into, width x height pixels, once the server no
    // longer reads it; null when no image of that size can be made.
    Buffer* Next(int width, int height);
    // Puts rows [from, to) of the buffer Next() returned last; the other buffer lags on them.
    void Put(int from, int to);
    // Puts the picture on screen again in whole (an exposed window); false before any Put.
    bool Repaint();

    struct Impl;

  private:
    explicit ShmPresenter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace zelua::player
