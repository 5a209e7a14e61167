#pragma once
// The clipboard, through the Android side.
#include <optional>
#include <string>

namespace App::UI {

class UniPasteBoard {
  public:
    UniPasteBoard() = delete;
    static std::optional<std::string> GetClipBoardString();
    static void SetClipBoardString(const std::string& text);
};

}  // namespace App::UI
