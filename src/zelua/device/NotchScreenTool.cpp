/*
 * Asks the Android side about the display cut-out by method name and fits a rectangle below it.
 * Every query forms its name through Method, and nothing is cached, so each call asks again.
 */
#include "zelua/device/NotchScreenTool.h"

#include <cmath>
#include <stdexcept>

#include "vanto/base/Text.h"
#include "vanto/core/Application.h"
#include "vanto/core/Object.h"
#include "zelua/channel/AndroidSDKHelper.h"
#include "zelua/log/Logger.h"

using zelua::log::Logger;

namespace App::UI {

namespace {

using GameChannel::AndroidSDKHelper;

std::string Method(const char* name, bool bUseOld) {
    return bUseOld ? std::string(name) + "_Old" : std::string(name);
}

}  // namespace

bool NotchScreenTool::IsNotchSupportVersion(bool bUseOld) {
    return AndroidSDKHelper::FuncCallByBool(Method("IsNotchSupportVersion", bUseOld));
}

bool NotchScreenTool::IsNotch(bool bUseOld) {
    return AndroidSDKHelper::FuncCallByBool(Method("IsNotch", bUseOld));
}

bool NotchScreenTool::IsNotch_AndroidP(bool bUseOld) {
    return AndroidSDKHelper::FuncCallByBool(Method("IsNotch_AndroidP", bUseOld));
}

std::int32_t NotchScreenTool::GetNotchSize(bool bUseOld) {
    auto size = AndroidSDKHelper::FuncCallByT<std::optional<std::vector<std::int32_t>>>(
        Method("GetNotchSize", bUseOld));
    // A missing or too short array counts as no cut-out.
    return size && size->size() >= 2 ? (*size)[1] : 0;
}

std::optional<std::string> NotchScreenTool::GetBrand(bool bUseOld) {
    return AndroidSDKHelper::FuncCallByString(Method("getBrand", bUseOld));
}

std::int32_t NotchScreenTool::GetAndroidPHeight(bool bUseOld) {
    return AndroidSDKHelper::FuncCallByInt(Method("GetAndroidPHeight", bUseOld));
}

void NotchScreenTool::ChangeRectTranformSize(vanto::RectTransform* oRect, bool bUseOld) {
    if (!oRect) throw std::invalid_argument("ChangeRectTranformSize: the rectangle is null");
    float n = static_cast<float>(GetNotchSize(bUseOld));
    // A cut-out of 100 pixels on a screen 2000 high gives 66.7, rounded up to 67, plus 5 = 72.
    // Below 1 the value stays, so no margin is added without a cut-out.
    if (n >= 1) n = std::ceil(n / static_cast<float>(vanto::Screen::height()) * 1334.0f) + 5.0f;
    Logger::Log("nNotchSizeY:" + vanto::text::ToText(n));
    const vanto::Vector2 size = oRect->sizeDelta();
    // The height is reduced from its current value, so each further call shrinks the rectangle
    // again, while the position is set outright.
    oRect->set_sizeDelta({size.x, size.y - n});
    oRect->set_localPosition({0, -n / 2, 0});
}

}  // namespace App::UI
