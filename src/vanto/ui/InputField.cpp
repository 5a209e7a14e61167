/*
 * Edits a UTF-8 string in which three units meet: the caret counts characters, string edits use
 * byte offsets, and the limit counts UTF-16 units. Typing and deleting build a new string and hand
 * it to set_text, which cuts it, refreshes the label and then raises the change event. UpdateLabel
 * also pulls the caret back into range, so it has to run after each change of text, caret or
 * focus.
 */
#include "vanto/ui/InputField.h"

#include <algorithm>

#include "vanto/base/Text.h"
#include "vanto/ui/Text.h"

namespace vanto::ui {

std::string InputField::Cut(std::string value) const {
    if (characterLimit_ <= 0 || vanto::text::Utf16Length(value) <= static_cast<size_t>(characterLimit_))
        return value;
    // Whole characters only: a surrogate pair that would straddle the limit goes.
    size_t pos = 0, units = 0;
    while (pos < value.size()) {
        size_t len = 0;
        char32_t c = vanto::text::DecodeUtf8(value, pos, len);
        // Code points from 0x10000 take two UTF-16 units. With a limit of 3, two letters and an
        // emoji need 4, so only the letters stay.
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
    CopyMembers(*this, original, &InputField::text_, &InputField::characterLimit_);
    CopyMapped(*this, original, map, &InputField::textComponent_, &InputField::placeholder_);
    // The copied text has to be written to the label this copy now refers to.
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

namespace {

int CharacterCount(const std::string& s) {
    int n = 0;
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter
    // counts once.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Byte offset of character `index` (clamped to the end).
size_t ByteOfCharacter(const std::string& s, int index) {
    size_t pos = 0;
    for (int i = 0; i < index && pos < s.size(); ++i) {
        ++pos;
        while (pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) ++pos;
    }
    return pos;
}

}  // namespace

size_t InputField::CaretByte() const {
    return focused_ ? ByteOfCharacter(text_, caret_) : text_.size();
}

void InputField::UpdateLabel() {
    // The text may have been replaced or cut under the caret (a script, the weighted limiter).
    caret_ = std::clamp(caret_, 0, CharacterCount(text_));
    if (Text* t = textComponent_.get()) {
        if (focused_) {
            std::string shown = text_;
            // The bar goes into a copy; text_ never receives it.
            shown.insert(CaretByte(), "|");
            t->set_text(shown);
        } else {
            t->set_text(text_);
        }
    }
    if (Text* p = placeholder_.get()) p->set_enabled(text_.empty() && !focused_);
}

void InputField::Type(const std::string& characters) {
    size_t pos = 0;
    while (pos < characters.size()) {
        size_t len = 0;
        char32_t c = vanto::text::DecodeUtf8(characters, pos, len);
        std::string ch = characters.substr(pos, len);
        pos += len;
        if (c < 0x20 || c == 0x7F) continue;  // control characters are keys, not text
        // Looked up anew for each character, because a listener called by set_text may have
        // changed the text or caret.
        size_t at = CaretByte();
        std::string next = text_.substr(0, at) + ch + text_.substr(at);
        // Goes on instead of stopping: with "ab" and a limit of 3, an emoji is refused but a
        // following "c" still fits.
        if (characterLimit_ > 0 && vanto::text::Utf16Length(next) > static_cast<size_t>(characterLimit_)) continue;
        // The caret moves before set_text, which draws the label with it.
        if (focused_) ++caret_;
        set_text(next);
    }
}

void InputField::Backspace() {
    size_t at = CaretByte();
    if (at == 0) return;
    // Steps back over continuation bytes to the start of the character, so a two-byte letter
    // ending at byte 3 is removed from byte 1.
    size_t start = at - 1;
    while (start > 0 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80) --start;
    if (focused_) --caret_;
    set_text(text_.substr(0, start) + text_.substr(at));
}

// The caret stays, as nothing before it changes. Without focus the offset is the end of the text,
// so nothing is removed.
void InputField::DeleteForward() {
    size_t at = CaretByte();
    if (at >= text_.size()) return;
    size_t end = ByteOfCharacter(text_.substr(at), 1) + at;
    set_text(text_.substr(0, at) + text_.substr(end));
}

void InputField::MoveCaret(int characters) {
    if (!focused_) return;
    long target = static_cast<long>(caret_) + characters;
    int moved = static_cast<int>(std::clamp<long>(target, 0, CharacterCount(text_)));
    if (moved == caret_) return;
    caret_ = moved;
    UpdateLabel();
}

void InputField::OnSelectionChanged(bool selected) {
    // A repeated notice must not throw the caret back to the end.
    if (selected == focused_) return;
    focused_ = selected;
    caret_ = CharacterCount(text_);
    UpdateLabel();
}

}  // namespace vanto::ui
