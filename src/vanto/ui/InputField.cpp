#include "vanto/ui/InputField.h"

#include "vanto/base/Text.h"
#include "vanto/ui/Graphic.h"

namespace vanto::ui {

std::string InputField::Cut(std::string value) const {
    if (characterLimit_ <= 0 || vanto::text::Utf16Length(value) <= static_cast<size_t>(characterLimit_))
        return value;
    // Whole characters only: a surrogate pair that would straddle the limit goes.
    size_t pos = 0, units = 0;
    while (pos < value.size()) {
        size_t len = 0;
        char32_t c = vanto::text::DecodeUtf8(value, pos, len);
        size_t u = c >= 0x10000 ? 2 : 1;
        if (units + u > static_cast<size_t>(characterLimit_)) break;
        units += u;
        pos += len;
    }
    value.resize(pos);
    return value;
}

void InputField::set_text(std::string value) {
    if (value == text_) return;
    text_ = Cut(std::move(value));
    UpdateLabel();
    onValueChanged_.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string value) {
    text_ = Cut(std::move(value));
    UpdateLabel();
}

void InputField::set_characterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    std::string cut = Cut(text_);
    if (cut != text_) {
        text_ = cut;
        UpdateLabel();
        onValueChanged_.Invoke(text_);
    }
}

void InputField::CopyFrom(const Component& original, const CopyMap& map) {
    Selectable::CopyFrom(original, map);
    const auto& o = static_cast<const InputField&>(original);
    text_ = o.text_;
    characterLimit_ = o.characterLimit_;
    textComponent_ = map(o.textComponent_);
    placeholder_ = map(o.placeholder_);
    UpdateLabel();
}

void InputField::set_textComponent(Text* t) {
    textComponent_ = Handle<Text>(t);
    UpdateLabel();
}

void InputField::set_placeholder(Text* t) {
    placeholder_ = Handle<Text>(t);
    UpdateLabel();
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent_.get()) t->set_text(text_);
    if (Text* p = placeholder_.get()) p->set_enabled(text_.empty());
}

void InputField::Type(const std::string& characters) {
    size_t pos = 0;
    while (pos < characters.size()) {
        size_t len = 0;
        vanto::text::DecodeUtf8(characters, pos, len);
        std::string next = text_ + characters.substr(pos, len);
        pos += len;
        if (characterLimit_ > 0 && vanto::text::Utf16Length(next) > static_cast<size_t>(characterLimit_)) continue;
        set_text(next);
    }
}

void InputField::Backspace() {
    if (text_.empty()) return;
    size_t end = text_.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
    set_text(text_.substr(0, end));
}

}  // namespace vanto::ui
