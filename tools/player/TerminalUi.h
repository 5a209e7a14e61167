#pragma once
// The player's terminal face of the launch phase: the update progress drawn as a bar, and each notice
// printed with its buttons and answered from the keyboard (1 or 2, then Enter) or by --auto-click.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "vanto/core/Object.h"

namespace vanto::ui {
class Button;
}

namespace zelua::player {

class TerminalUi {
  public:
    // `autoClick`: the button index (0 or 1) that answers every notice; without it the answer is read
    // from `in`. The bar is drawn only when `out` is a terminal.
    TerminalUi(std::optional<int> autoClick, std::FILE* out = stdout, std::FILE* in = stdin);
    // Call once per frame, after the frame ran.
    void Frame();

  private:
    void DrawProgress();
    void HandleNotice();
    // Prints the shown notice unless it was printed last.
    void PrintNotice(vanto::GameObject* dialog);

    std::optional<int> autoClick_;
    std::FILE* out_;
    std::FILE* in_;
    bool tty_;
    std::string shownNotice_;
    std::string lastBar_;
    std::optional<uint64_t> barDrawnAt_;  // the change count the bar was last drawn at
    // The change count the shown notice was last looked up at, and what was found.
    std::optional<uint64_t> noticeReadAt_;
    vanto::Handle<vanto::GameObject> noticeDialog_;
    vanto::Handle<vanto::ui::Button> noticeButtons_[2];
    bool inputEnded_ = false;
};

}  // namespace zelua::player
