/*
 * Finds a window in the X server's tree, reads its place and the screen's pixels, and sends mouse
 * events, all over one display connection that lives as long as the object. The window id from
 * FindByClass goes to Geometry, whose root coordinates are the ones Grab and MoveMouse take. The
 * search, geometry, grab and mouse calls use the connection unchecked, so open() must be true
 * first.
 */
#include "XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstring>

namespace zbench {

struct XScreen::Impl {
    Display* dpy = nullptr;
    Window root = 0;

    // Depth first, a window before its children. A window that matches but is not viewable does
    // not end the search; its children are still tried.
    Window Find(Window w, const char* cls) {
        XClassHint hint{};
        if (XGetClassHint(dpy, w, &hint)) {
            const bool match = (hint.res_class && std::strcmp(hint.res_class, cls) == 0) ||
                               (hint.res_name && std::strcmp(hint.res_name, cls) == 0);
            // Xlib allocates both strings for the caller, so they are freed on a mismatch too,
            // after the comparison that reads them.
            if (hint.res_name) XFree(hint.res_name);
            if (hint.res_class) XFree(hint.res_class);
            XWindowAttributes a;
            if (match && XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable) return w;
        }
        Window r, parent, *children = nullptr;
        unsigned n = 0;
        Window found = 0;
        if (XQueryTree(dpy, w, &r, &parent, &children, &n)) {
            for (unsigned i = 0; i < n && !found; ++i) found = Find(children[i], cls);
            if (children) XFree(children);
        }
        return found;
    }
};

XScreen::XScreen() : impl_(std::make_unique<Impl>()) {
    impl_->dpy = XOpenDisplay(nullptr);
    if (impl_->dpy) impl_->root = DefaultRootWindow(impl_->dpy);
}

XScreen::~XScreen() {
    if (impl_->dpy) XCloseDisplay(impl_->dpy);
}

bool XScreen::open() const { return impl_->dpy != nullptr; }

bool XScreen::hasXTest() const {
    int event, error, major, minor;
    return impl_->dpy && XTestQueryExtension(impl_->dpy, &event, &error, &major, &minor);
}

unsigned long XScreen::FindByClass(const char* cls) { return impl_->Find(impl_->root, cls); }

bool XScreen::Geometry(unsigned long window, int& x, int& y, int& width, int& height) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(impl_->dpy, window, &a) || a.map_state != IsViewable) return false;
    Window child;
    // The attributes give a position relative to the parent window, so the window's own (0, 0) is
    // translated to the root instead.
    XTranslateCoordinates(impl_->dpy, window, impl_->root, 0, 0, &x, &y, &child);
    width = a.width;
    height = a.height;
    return width > 0 && height > 0;
}

std::vector<uint32_t> XScreen::Grab(int x, int y, int w, int h) {
    std::vector<uint32_t> px;
    XImage* img = XGetImage(impl_->dpy, impl_->root, x, y, w, h, AllPlanes, ZPixmap);
    if (!img) return px;
    px.reserve(size_t(w) * h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) px.push_back(static_cast<uint32_t>(XGetPixel(img, i, j)) & 0xFFFFFF);
    XDestroyImage(img);
    return px;
}

void XScreen::MoveMouse(int x, int y) {
    XTestFakeMotionEvent(impl_->dpy, -1, x, y, CurrentTime);
    // Waits until the server has processed the motion; a flush would only send it.
    XSync(impl_->dpy, False);
}

void XScreen::Click() {
    XTestFakeButtonEvent(impl_->dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(impl_->dpy, 1, False, CurrentTime);
    XFlush(impl_->dpy);
}

}  // namespace zbench
