#include "player/WindowShm.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZELUA_PLAYER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#endif

namespace zelua::player {

#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZELUA_PLAYER_X11)

namespace {

// Xlib reports errors through one handler for the whole process; while a segment is attached the
// answer to that request alone is wanted, so a handler of ours stands in for that moment only.
bool gAttachFailed = false;
int NoteAttachError(Display*, XErrorEvent*) {
    gAttachFailed = true;
    return 0;
}

// A server that stops answering must not freeze the game: past this a buffer is taken anyway.
constexpr int kWaitLimitMs = 250;

}  // namespace

struct ShmPresenter::Impl {
    // A connection of our own: SDL reads every event of its connection, the server's "finished
    // copying" notices among them, and would drop those.
    Display* display = nullptr;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    int completionType = 0;
    FrameScaler::Order order = FrameScaler::Order::BGRA;

    struct Slot {
        XShmSegmentInfo segment{};
        XImage* image = nullptr;
        int pending = 0;  // puts whose copy the server has not yet reported done
        Buffer buffer;
    };
    Slot slots[2];
    int current = -1;  // the slot Next() handed out last
    int shown = -1;    // the slot put last

    ~Impl() {
        if (!display) return;
        for (int k = 0; k < 2; ++k) WaitFree(k);
        Release();
        if (gc) XFreeGC(display, gc);
        XCloseDisplay(display);
    }

    void Handle(const XEvent& e) {
        if (e.type != completionType) return;
        const auto& done = reinterpret_cast<const XShmCompletionEvent&>(e);
        for (Slot& s : slots)
            if (s.image && done.shmseg == s.segment.shmseg && s.pending > 0) --s.pending;
    }

    // Until the server has finished every copy out of slot k (or stops answering).
    void WaitFree(int k) {
        Slot& s = slots[k];
        if (s.pending == 0) return;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitLimitMs);
        while (s.pending > 0) {
            while (s.pending > 0 && XPending(display) > 0) {
                XEvent e;
                XNextEvent(display, &e);
                Handle(e);
            }
            if (s.pending == 0) break;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            pollfd p{ConnectionNumber(display), POLLIN, 0};
            if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) {
                s.pending = 0;
                break;
            }
        }
    }

    void Release() {
        for (Slot& s : slots) {
            if (!s.image) continue;
            XShmDetach(display, &s.segment);
            XDestroyImage(s.image);  // the pixels are the segment's, freed below
            shmdt(s.segment.shmaddr);
            s = Slot{};
        }
        XSync(display, False);
        current = shown = -1;
    }

    // A shared image of width x height for slot s; false when the server cannot attach it.
    bool Make(Slot& s, int width, int height) {
        s.image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &s.segment,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (!s.image) return false;
        const size_t bytes = static_cast<size_t>(s.image->bytes_per_line) * s.image->height;
        s.segment.shmid = shmget(IPC_PRIVATE, std::max<size_t>(bytes, 1), IPC_CREAT | 0600);
        void* at = s.segment.shmid >= 0 ? shmat(s.segment.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
        if (at == reinterpret_cast<void*>(-1)) {
            if (s.segment.shmid >= 0) shmctl(s.segment.shmid, IPC_RMID, nullptr);
            XDestroyImage(s.image);
            s = Slot{};
            return false;
        }
        s.segment.shmaddr = s.image->data = static_cast<char*>(at);
        s.segment.readOnly = True;
        XSync(display, False);
        gAttachFailed = false;
        auto* previous = XSetErrorHandler(NoteAttachError);
        const bool attached = XShmAttach(display, &s.segment) && (XSync(display, False), !gAttachFailed);
        XSetErrorHandler(previous);
        // Marked for removal at once: the segment goes with the last process detaching it, a crash too.
        shmctl(s.segment.shmid, IPC_RMID, nullptr);
        if (!attached) {
            XDestroyImage(s.image);
            shmdt(at);
            s = Slot{};
            return false;
        }
        s.buffer.pixels = reinterpret_cast<uint8_t*>(at);
        s.buffer.pitch = s.image->bytes_per_line;
        s.buffer.width = width;
        s.buffer.height = height;
        s.buffer.order = order;
        s.buffer.staleFrom = 0;
        s.buffer.staleTo = height;
        return true;
    }
};

std::unique_ptr<ShmPresenter> ShmPresenter::Create(SDL_Window* window, std::string& why) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        why = "not an X11 window";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->display = XOpenDisplay(DisplayString(info.info.x11.display));
    if (!impl->display) {
        why = "cannot open a second connection to the X server";
        return nullptr;
    }
    int major = 0, minor = 0;
    Bool pixmaps = False;
    if (!XShmQueryVersion(impl->display, &major, &minor, &pixmaps)) {
        why = "the X server has no MIT-SHM";
        return nullptr;
    }
    impl->window = info.info.x11.window;
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(impl->display, impl->window, &attrs)) {
        why = "cannot read the window's visual";
        return nullptr;
    }
    impl->visual = attrs.visual;
    impl->depth = attrs.depth;
    impl->completionType = XShmGetEventBase(impl->display) + ShmCompletion;
    // The image's bytes are the server's own layout: only the two 32-bit RGB ones are composed here.
    XImage* probe = XShmCreateImage(impl->display, impl->visual, static_cast<unsigned>(impl->depth), ZPixmap,
                                    nullptr, &impl->slots[0].segment, 1, 1);
    if (!probe) {
        why = "no shared image for the window's visual";
        return nullptr;
    }
    const bool little = probe->byte_order == LSBFirst && SDL_BYTEORDER == SDL_LIL_ENDIAN;
    const bool bgra = probe->red_mask == 0xFF0000 && probe->green_mask == 0xFF00 && probe->blue_mask == 0xFF;
    const bool rgba = probe->red_mask == 0xFF && probe->green_mask == 0xFF00 && probe->blue_mask == 0xFF0000;
    const bool fits = probe->bits_per_pixel == 32 && little && (bgra || rgba);
    XDestroyImage(probe);
    impl->slots[0].segment = {};
    if (!fits) {
        why = "the window's pixels are not 32-bit RGB";
        return nullptr;
    }
    impl->order = bgra ? FrameScaler::Order::BGRA : FrameScaler::Order::RGBA;
    // A remote server answers the query but cannot reach this machine's memory: tried once here.
    if (!impl->Make(impl->slots[0], 1, 1)) {
        why = "the X server cannot attach this process's shared memory";
        return nullptr;
    }
    impl->Release();
    impl->gc = XCreateGC(impl->display, impl->window, 0, nullptr);
    if (!impl->gc) {
        why = "cannot make a graphics context";
        return nullptr;
    }
    return std::unique_ptr<ShmPresenter>(new ShmPresenter(std::move(impl)));
}

ShmPresenter::Buffer* ShmPresenter::Next(int width, int height) {
    Impl& m = *impl_;
    if (width <= 0 || height <= 0) return nullptr;
    if (m.slots[0].buffer.width != width || m.slots[0].buffer.height != height || !m.slots[0].image) {
        for (int k = 0; k < 2; ++k) m.WaitFree(k);
        m.Release();
        for (auto& s : m.slots)
            if (!m.Make(s, width, height)) {
                m.Release();
                return nullptr;
            }
    }
    const int k = m.shown < 0 ? 0 : 1 - m.shown;
    m.WaitFree(k);
    m.current = k;
    return &m.slots[k].buffer;
}

void ShmPresenter::Put(int from, int to) {
    Impl& m = *impl_;
    if (m.current < 0) return;
    Impl::Slot& s = m.slots[m.current];
    Buffer& other = m.slots[1 - m.current].buffer;
    from = std::max(0, from);
    to = std::min(s.buffer.height, to);
    s.buffer.staleFrom = s.buffer.staleTo = 0;
    if (from >= to) return;
    if (other.staleFrom >= other.staleTo) {
        other.staleFrom = from;
        other.staleTo = to;
    } else {
        other.staleFrom = std::min(other.staleFrom, from);
        other.staleTo = std::max(other.staleTo, to);
    }
    XShmPutImage(m.display, m.window, m.gc, s.image, 0, from, 0, from, static_cast<unsigned>(s.buffer.width),
                 static_cast<unsigned>(to - from), True);
    XFlush(m.display);
    ++s.pending;
    m.shown = m.current;
}

bool ShmPresenter::Repaint() {
    Impl& m = *impl_;
    if (m.shown < 0) return false;
    Impl::Slot& s = m.slots[m.shown];
    // The server only reads the image: putting it again while an earlier copy runs is safe.
    XShmPutImage(m.display, m.window, m.gc, s.image, 0, 0, 0, 0, static_cast<unsigned>(s.buffer.width),
                 static_cast<unsigned>(s.buffer.height), True);
    XFlush(m.display);
    ++s.pending;
    return true;
}

#else

struct ShmPresenter::Impl {};

std::unique_ptr<ShmPresenter> ShmPresenter::Create(SDL_Window*, std::string& why) {
    why = "built without X11";
    return nullptr;
}
ShmPresenter::Buffer* ShmPresenter::Next(int, int) {
    return nullptr;
}
void ShmPresenter::Put(int, int) {}
bool ShmPresenter::Repaint() {
    return false;
}

#endif

ShmPresenter::ShmPresenter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ShmPresenter::~ShmPresenter() = default;

}  // namespace zelua::player
