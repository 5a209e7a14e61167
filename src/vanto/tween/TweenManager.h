#pragma once
#include <memory>
#include <string>
#include <vector>

#include "vanto/tween/Enums.h"

namespace vanto {

class Tween;

// Holds the live top-level tweens; internal to the engine's tween module.
class TweenManager {
public:
    static void Register(const std::shared_ptr<Tween>& t);
    static void Update(UpdateType type, double deltaTime, double unscaledDeltaTime);
    static const std::vector<std::shared_ptr<Tween>>& Active();
    static void Remove(Tween* t);
    static void ClearAll();
    // A warning of the tween engine, unless its log level asks for errors only.
    static void Warn(const std::string& text);
};

}  // namespace vanto
