#pragma once
// Display cut-out (notch) queries to the Android side, and fitting a screen rectangle below the cut-out.
// With bUseOld the method of the same name with the suffix "_Old" is asked instead.
#include <cstdint>
#include <optional>
#include <string>

namespace vanto {
class RectTransform;
}

namespace App::UI {

class NotchScreenTool {
  public:
    NotchScreenTool() = delete;

    static bool IsNotchSupportVersion(bool bUseOld);
    static bool IsNotch(bool bUseOld);
    static bool IsNotch_AndroidP(bool bUseOld);
    // Element 1 of the array the SDK returns (the cut-out height in pixels); 0 without one.
    static std::int32_t GetNotchSize(bool bUseOld);
    static std::optional<std::string> GetBrand(bool bUseOld);
    static std::int32_t GetAndroidPHeight(bool bUseOld);
    // Shrinks the rectangle by the cut-out in units of a 1334-unit-high layout (plus a margin of 5)
    // and moves it down by half of that. Throws std::invalid_argument for a null rectangle.
    static void ChangeRectTranformSize(vanto::RectTransform* oRect, bool bUseOld);
};

}  // namespace App::UI
