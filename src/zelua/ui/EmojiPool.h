#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "vanto/ui/Graphic.h"

namespace App::UI {

// Idle emoji images by name, shared by every emoji text of the process.
class EmojiPool {
public:
    static EmojiPool& Instance();
    // An idle image of that name, or a new one. Images destroyed while idle (their scene went away)
    // are skipped.
    vanto::ui::Image* Get(const std::string& name);
    // A default UI image object named `name` that catches no clicks.
    vanto::ui::Image* CreateImage(const std::string& name);
    // Back to the pool under its object's name, deactivated; null is ignored.
    void Release(vanto::ui::Image* image);
    int elementCount = 0;

private:
    std::unordered_map<std::string, std::vector<vanto::Handle<vanto::ui::Image>>> idle_;
};

}  // namespace App::UI
