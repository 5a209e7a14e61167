#pragma once
// A text input field. The character limit counts UTF-16 units (0: none) and cuts any longer text; each
// change of the text raises onValueChanged with the new text and shows it in the text component.
#include <string>

#include "vanto/ui/Controls.h"
#include "vanto/ui/Text.h"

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

    // Keyboard input at the caret while the field is selected, at the end of the text otherwise:
    // characters past the limit are refused.
    void Type(const std::string& characters);
    // Removes the character before the caret (the last one when not selected) / after the caret.
    void Backspace();
    void DeleteForward();
    void EndEdit() { onEndEdit_.Invoke(text_); }

    // The keyboard's place in the text while the field is selected, in characters from the start.
    bool isFocused() const { return focused_; }
    int caretPosition() const { return caret_; }
    void MoveCaret(int characters);
    // The event system selected or released the field: the caret goes to the end and shows in the
    // label as "|" while selected.
    void OnSelectionChanged(bool selected);

  protected:
    Component* AddCopyTo(GameObject& g) const override { return g.AddComponent<InputField>(); }
    void CopyFrom(const Component& original, const CopyMap& map) override;

  private:
    std::string Cut(std::string value) const;
    void UpdateLabel();
    // Byte offset of the caret in text_ (the end when not selected).
    size_t CaretByte() const;

    std::string text_;
    int characterLimit_ = 0;
    bool focused_ = false;
    int caret_ = 0;
    Handle<Text> textComponent_;
    Handle<Text> placeholder_;
    UIEvent<std::string> onValueChanged_;
    UIEvent<std::string> onEndEdit_;
};

}  // namespace vanto::ui
