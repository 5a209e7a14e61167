#pragma once
#include <cstdint>

namespace vanto {

// Counts the changes that can alter the drawn picture (transforms, hierarchy and sibling order, active
// and enabled flags, components coming and going, graphics' meshes and settings, masks, canvases), so a
// presenter can tell an unchanged frame by one comparison instead of walking the scene.
class DrawChanges {
public:
    static uint64_t count() { return count_; }
    static void Note() { ++count_; }
    // Assigns and counts only a real change: the canvases re-drive their rectangles every frame.
    template <class T>
    static void Set(T& field, const T& value) {
        if (field == value) return;
        field = value;
        ++count_;
    }

private:
    static inline uint64_t count_ = 0;
};

}  // namespace vanto
