/*
 * Mirrors the launch screen's widgets as terminal text once per frame and turns an answer into a
 * click on the real button, so the UI stays the only source of state. Frame() first redraws the
 * progress bar, then deals with the notice. Both steps compare the UI change count with the one
 * they last saw, which keeps an idle frame cheap. An answer comes from the fixed choice or from a
 * non-blocking read of the input, and the notice's remembered state is dropped before the click
 * runs.
 */
#include "player/TerminalUi.h"

#include <poll.h>
#include <unistd.h>

#include "vanto/core/Engine.h"
#include "vanto/ui/Controls.h"
#include "vanto/ui/Graphic.h"
#include "zelua/update/AssetbundleUpdater.h"
#include "zelua/update/NoticeTip.h"

using zelua::update::AssetbundleUpdater;
using zelua::update::NoticeTip;

namespace zelua::player {

namespace {

// Gives an empty string when the root, the path or the Text component is missing, so callers print
// a blank instead of checking.
std::string TextAt(vanto::GameObject* root, const char* path) {
    vanto::Transform* t = root ? root->transform()->Find(path) : nullptr;
    auto* text = t ? t->gameObject()->GetComponent<vanto::ui::Text>() : nullptr;
    return text ? text->text() : std::string();
}

// A button that is inactive in the hierarchy counts as absent, which is how a one-button notice is
// recognised.
vanto::ui::Button* ButtonAt(vanto::GameObject* root, int index) {
    vanto::Transform* t =
        root ? root->transform()->Find(index == 0 ? "_Root/_GroupButton/_Button_Select1" : "_Root/_GroupButton/_Button_Select2")
             : nullptr;
    if (!t || !t->gameObject()->activeInHierarchy()) return nullptr;
    return t->gameObject()->GetComponent<vanto::ui::Button>();
}

}  // namespace

TerminalUi::TerminalUi(std::optional<int> autoClick, std::FILE* out, std::FILE* in)
    : autoClick_(autoClick), out_(out), in_(in), tty_(isatty(fileno(out)) != 0) {}

void TerminalUi::Frame() {
    DrawProgress();
    HandleNotice();
}

void TerminalUi::DrawProgress() {
    if (!tty_ || barDrawnAt_ == vanto::DrawChanges::count()) return;
    // Recorded before the checks below, so a frame without a visible slider is not tried again
    // until the UI changes.
    barDrawnAt_ = vanto::DrawChanges::count();
    vanto::Engine* engine = vanto::Engine::Current();
    auto* updater = engine ? engine->FindObjectOfType<AssetbundleUpdater>() : nullptr;
    const zelua::update::UpdaterScreen::Widgets widgets =
        updater ? updater->screen().widgets() : zelua::update::UpdaterScreen::Widgets{};
    vanto::ui::Slider* slider = widgets.slider;
    if (!slider || !slider->gameObject()->activeInHierarchy()) return;
    const float v = slider->normalizedValue();
    const std::string tip = widgets.updateTip ? widgets.updateTip->text() : std::string();
    const std::string num = widgets.updateNum ? widgets.updateNum->text() : std::string();
    constexpr int kWidth = 40;
    // Rounds to the nearest cell: 0.49 gives 19.6 + 0.5, cut to 20 of 40.
    const int filled = static_cast<int>(v * kWidth + 0.5f);
    std::string bar = "[" + std::string(filled, '#') + std::string(kWidth - filled, '.') + "] " + num + " " + tip;
    if (bar == lastBar_) return;
    lastBar_ = bar;
    // The carriage return overwrites the previous bar, and the escape sequence erases what a
    // longer one left behind.
    std::fprintf(out_, "\r%s\x1b[K", bar.c_str());
    if (v >= 1.0f) std::fputc('\n', out_);
    std::fflush(out_);
}

void TerminalUi::HandleNotice() {
    NoticeTip* tip = NoticeTip::Peek();
    vanto::GameObject* dialog = tip ? tip->UIGameObject() : nullptr;
    if (!tip || !tip->IsShowing() || !dialog || !dialog->activeSelf()) {
        shownNotice_.clear();
        noticeReadAt_.reset();
        return;
    }
    // The notice is looked up again only after the UI changed.
    if (noticeReadAt_ != vanto::DrawChanges::count() || dialog != noticeDialog_.get()) {
        noticeReadAt_ = vanto::DrawChanges::count();
        noticeDialog_ = dialog;
        // The buttons must be looked up before PrintNotice(), which lists only those found here.
        noticeButtons_[0] = ButtonAt(dialog, 0);
        noticeButtons_[1] = ButtonAt(dialog, 1);
        PrintNotice(dialog);
    }
    vanto::ui::Button* buttons[2] = {noticeButtons_[0].get(), noticeButtons_[1].get()};
    int index = -1;
    if (autoClick_) {
        index = *autoClick_;
        // A one-button notice has only its first button: answering it with the second would wait forever.
        if (index == 1 && !buttons[1] && buttons[0]) index = 0;
    } else {
        // At the end of the input (none given, or closed) no answer can come; polling it every frame
        // would only cost time.
        if (inputEnded_) return;
        pollfd p{fileno(in_), POLLIN, 0};
        // The zero timeout keeps the frame from waiting for the keyboard.
        if (poll(&p, 1, 0) <= 0) return;
        char line[64];
        if (!std::fgets(line, sizeof line, in_)) {
            inputEnded_ = std::feof(in_) != 0;
            return;
        }
        // Only the first character counts: "2" gives index 1, "12" gives 0, and anything else
        // leaves the notice waiting.
        index = line[0] == '2' ? 1 : line[0] == '1' ? 0 : -1;
    }
    if (index < 0 || index > 1 || !buttons[index]) return;
    std::fprintf(out_, "  -> %d\n", index + 1);
    std::fflush(out_);
    // Forgotten before Click(), so a following notice with the same text is printed and looked up
    // afresh.
    shownNotice_.clear();
    noticeReadAt_.reset();
    buttons[index]->Click();
}

void TerminalUi::PrintNotice(vanto::GameObject* dialog) {
    const std::string title = TextAt(dialog, "_Root/_Text_Title");
    const std::string content = TextAt(dialog, "_Root/_Content/_Text_Content");
    // Button labels are not part of the key, so a change to them alone prints nothing.
    const std::string key = title + "\n" + content;
    if (key == shownNotice_) return;
    shownNotice_ = key;
    if (tty_) std::fputc('\n', out_);
    std::fprintf(out_, "== %s ==\n%s\n", title.c_str(), content.c_str());
    // A failed download pass says why (a full disk, a refused file), which the screen's text does not.
    vanto::Engine* engine = vanto::Engine::Current();
    auto* updater = engine ? engine->FindObjectOfType<AssetbundleUpdater>() : nullptr;
    if (updater && !updater->failureReason().empty())
        std::fprintf(out_, "  (%s)\n", updater->failureReason().c_str());
    if (noticeButtons_[0])
        std::fprintf(out_, "  [1] %s\n", TextAt(dialog, "_Root/_GroupButton/_Button_Select1/_Text_Select1").c_str());
    if (noticeButtons_[1])
        std::fprintf(out_, "  [2] %s\n", TextAt(dialog, "_Root/_GroupButton/_Button_Select2/_Text_Select2").c_str());
    std::fflush(out_);
}

}  // namespace zelua::player
