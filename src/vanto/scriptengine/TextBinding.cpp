/*
 * Exposes the UI Text component to scripts as a Graphic, with its anchor enum and a measured
 * width. String setters accept a missing value and treat it as empty. The measured width is worked
 * out here from the laid-out characters, and is not a plain getter on Text.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include <algorithm>

#include "vanto/assets/Font.h"
#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "vanto/ui/Text.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;

void BindText(Registry& reg) {
    using namespace vanto::ui;
    reg.Enum<TextAnchor>("VantoEngine.TextAnchor")
        .Value("UpperLeft", TextAnchor::UpperLeft)
        .Value("UpperCenter", TextAnchor::UpperCenter)
        .Value("UpperRight", TextAnchor::UpperRight)
        .Value("MiddleLeft", TextAnchor::MiddleLeft)
        .Value("MiddleCenter", TextAnchor::MiddleCenter)
        .Value("MiddleRight", TextAnchor::MiddleRight)
        .Value("LowerLeft", TextAnchor::LowerLeft)
        .Value("LowerCenter", TextAnchor::LowerCenter)
        .Value("LowerRight", TextAnchor::LowerRight);

    // Here font is a string and fontAsset is a shared Font object, each with its own setter. A
    // script that assigns nil to text or font sets an empty string.
    reg.Class<Text, Graphic>("VantoEngine.UI.Text")
        .Property(
            "text", [](Self<const Text> t) { return t->text(); },
            [](Self<Text> t, const std::optional<std::string>& s) { t->set_text(s.value_or("")); })
        .Property("fontSize", &Text::fontSize, &Text::set_fontSize)
        .Property("alignment", &Text::alignment, &Text::set_alignment)
        .Property("supportRichText", &Text::supportRichText, &Text::set_supportRichText)
        .Property(
            "font", [](Self<const Text> t) { return t->font(); },
            [](Self<Text> t, const std::optional<std::string>& f) { t->set_font(f.value_or("")); })
        .Property(
            "fontAsset", [](Self<const Text> t) { return t->fontAsset(); },
            [](Self<Text> t, std::shared_ptr<Font> f) { t->set_fontAsset(std::move(f)); })
        .Property("fontStyle", &Text::fontStyle, &Text::set_fontStyle)
        // Width of the widest laid-out line in UI units (laid out now if needed).
        .Property("renderedWidth",
                  [](Self<Text> t) {
                      // The reference avoids a copy of the generator, which stays with the text
                      // object.
                      const auto& gen = t->cachedTextGenerator();
                      float lo = 0, hi = 0;
                      // The first character seeds both bounds. Starting from 0 would be wrong for
                      // text left of the origin: characters spanning -30 to -10 would give hi = 0
                      // and a width of 30, not 20.
                      bool any = false;
                      for (const auto& c : gen.characters()) {
                          lo = any ? std::min(lo, c.cursorPos.x) : c.cursorPos.x;
                          // The right edge is the cursor plus the character's width. Characters at
                          // 10 and 18 with widths 8 and 6 give lo = 10 and hi = 24.
                          hi = any ? std::max(hi, c.cursorPos.x + c.charWidth) : c.cursorPos.x + c.charWidth;
                          any = true;
                      }
                      // Dividing by pixelsPerUnit turns the extent into UI units: 14 at 2 pixels
                      // per unit gives 7. Text with no characters gives 0.
                      return any ? (hi - lo) / t->pixelsPerUnit() : 0.0f;
                  })
        .Property("lineSpacing", &Text::lineSpacing, &Text::set_lineSpacing);

    AddComponentFactory<Text>();
}

}  // namespace vanto::scriptengine
