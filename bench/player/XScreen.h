#pragma once
// The X server's screen as a person sees it, and a mouse driven through XTest; kept apart because
// Xlib's macros clash with the engine's names.
#include <cstdint>
#include <memory>
#include <vector>

namespace zbench {

class XScreen {
  public:
    XScreen();  // the display named by DISPLAY
    ~XScreen();
    bool open() const;
    bool hasXTest() const;
    // The first mapped window whose class or instance name is `cls`, 0 when none.
    unsigned long FindByClass(const char* cls);
    // The window's inside on the root, in root pixels; false while it is not viewable.
    bool Geometry(unsigned long window, int& x, int& y, int& width, int& height);
    // Root pixels of a rectangle as 0xRRGGBB; empty when the server refuses.
    std::vector<uint32_t> Grab(int x, int y, int w, int h);
    void MoveMouse(int x, int y);
    // Press and release of the left button, flushed to the server.
    void Click();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zbench
