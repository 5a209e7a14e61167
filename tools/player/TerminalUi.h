#pragma once
// The player's terminal face of the launch phase: the update progress drawn as a bar, and each notice
// printed with its buttons and answered from the keyboard (1 or 2, then Enter) or by --auto-click.
#include <cstdio>
#include <optional>
#include <string>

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

    std::optional<int> autoClick_;
    std::FILE* out_;
    std::FILE* in_;
    bool tty_;
    std::string shownNotice_;
    std::string lastBar_;
};

}  // namespace zelua::player
