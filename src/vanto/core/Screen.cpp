/*
 * Keeps no state of its own: every call reads or writes the current application state.
 */
#include "vanto/core/Screen.h"

#include "vanto/core/AppState.h"

namespace vanto {

namespace {

detail::AppState& S() { return detail::AppStateNow(); }

}  // namespace

int Screen::width() { return S().screenWidth; }
int Screen::height() { return S().screenHeight; }
void Screen::SetResolution(int width, int height) {
    S().screenWidth = width;
    S().screenHeight = height;
}
Rect Screen::safeArea() {
    const Rect& r = S().safeArea;
    // A width or height of zero or less counts as unset; the result then follows later
    // SetResolution calls.
    if (r.width <= 0 || r.height <= 0)
        return Rect{0, 0, static_cast<float>(S().screenWidth), static_cast<float>(S().screenHeight)};
    return r;
}
void Screen::set_safeArea(Rect r) { S().safeArea = r; }
float Screen::dpi() { return S().dpi; }
void Screen::set_dpi(float dpi) { S().dpi = dpi; }

}  // namespace vanto
