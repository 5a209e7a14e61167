#pragma once
// The pooled-object helper the game start brings up: it lives across scenes and empties every
// registered pool whenever a scene is loaded.
#include <functional>
#include <vector>

#include "zelua/singleton/MonoSingleton.h"

namespace zelua::config {

class CustomDataStructHelper : public zelua::singleton::MonoSingleton<CustomDataStructHelper> {
public:
    // A pool registers how to empty itself; pools live in their own subsystems.
    static void AddPoolCleaner(std::function<void()> clean) { cleaners().push_back(std::move(clean)); }
    void ClearPools() {
        for (auto& clean : cleaners()) clean();
    }

protected:
    void OnLevelWasLoaded(int) override { ClearPools(); }

private:
    static std::vector<std::function<void()>>& cleaners() {
        static std::vector<std::function<void()>> list;
        return list;
    }
};

}  // namespace zelua::config
