/*
 * Passes clipboard text to and from the Android side, where reading gives an optional and writing
 * returns nothing.
 */
#include "zelua/device/UniPasteBoard.h"

#include "zelua/channel/AndroidSDKHelper.h"

namespace App::UI {

std::optional<std::string> UniPasteBoard::GetClipBoardString() {
    return GameChannel::AndroidSDKHelper::FuncCallByString("getClipBoardString");
}

void UniPasteBoard::SetClipBoardString(const std::string& text) {
    GameChannel::AndroidSDKHelper::FuncCall("setClipBoardString", {text});
}

}  // namespace App::UI
