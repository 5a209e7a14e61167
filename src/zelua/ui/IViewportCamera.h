#pragma once
// Any component that offers a viewport rectangle, as ScreenShake moves it; the engine's camera plugs in here
// once there is one.
#include "vanto/core/Math.h"

namespace App::UI {

class IViewportCamera {
public:
    virtual ~IViewportCamera() = default;
    virtual vanto::Rect rect() const = 0;
    virtual void set_rect(vanto::Rect viewport) = 0;
};

}  // namespace App::UI
