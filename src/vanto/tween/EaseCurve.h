#pragma once
#include <vector>

namespace vanto {

// A curve through keyframes (time 0..1 → value), linear between them; the custom curve of an ease.
class EaseCurve {
public:
    struct Key {
        float time;
        float value;
    };
    EaseCurve() = default;
    explicit EaseCurve(std::vector<Key> keys);
    float Evaluate(float t) const;
    const std::vector<Key>& keys() const { return keys_; }

private:
    std::vector<Key> keys_;  // sorted by time
};

}  // namespace vanto
