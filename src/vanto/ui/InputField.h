#pragma once
// A text input field. The character limit counts UTF-16 units (0: none) and cuts any longer text; each
// change of the text raises onValueChanged with the new text and shows it in the text component.
#include <string>

#include "vanto/ui/Controls.h"
#include "vanto/ui/Graphic.h"

namespace vanto::ui {


class InputField : public Selectable {
  public:
    const std::string& text() const { return text_; }
    // An unchanged text does nothing; otherwise the text (cut to the limit) is taken and announced.
    void set_text(std::string value);
    void SetTextWithoutNotify(std::string value);
    int characterLimit() const { return characterLimit_; }
    // A smaller limit cuts the current text at once.
    void set_characterLimit(int limit);
    Text* textComponent() const { return textComponent_.get(); }
    void set_textComponent(Text* t);
    Text* placeholder() const { return placeholder_.get(); }
    void set_placeholder(Text* t);
    UIEvent<std::string>& onValueChanged() { return onValueChanged_; }
    UIEvent<std::string>& onEndEdit() { return onEndEdit_; }

    // Keyboard input at the end of the text: characters past the limit are refused.
    void Type(const std::string& characters);
    void Backspace();
    void EndEdit() { onEndEdit_.Invoke(text_); }

  protected:
    Component* AddCopyTo(GameObject& g) const override { return g.AddComponent<InputField>(); }
    void CopyFrom(const Component& original, const CopyMap& map) override;

  private:
    std::string Cut(std::string value) const;
    void UpdateLabel();

    std::string text_;
    int characterLimit_ = 0;
    Handle<Text> textComponent_;
    Handle<Text> placeholder_;
    UIEvent<std::string> onValueChanged_;
    UIEvent<std::string> onEndEdit_;
};

}  // namespace vanto::ui
