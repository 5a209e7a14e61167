/*
 * Cuts an input field's text back to a weighted length as the user edits it. Start finds the
 * field, takes its character limit and subscribes Check; Check writes the result of GetSplitName
 * back to the field. GetSplitName shortens the text roughly, then hands it to the SplitNameBy
 * method for the chosen type, and each of these passes its own weight function to Fit. Text
 * travels between methods as UTF-8 but is measured in UTF-16 units, hence the conversions at both
 * ends.
 */
#include "zelua/ui/CheckInputFieldLength.h"

#include <functional>
#include <vector>

#include "vanto/base/Text.h"
#include "vanto/core/Log.h"
#include "vanto/ui/InputField.h"

namespace App::UI {

namespace {

std::u16string ToUtf16(const std::string& s) {
    std::u16string out;
    size_t pos = 0;
    while (pos < s.size()) {
        size_t len = 0;
        char32_t c = vanto::text::DecodeUtf8(s, pos, len);
        pos += len;
        if (c >= 0x10000) {
            // Code points past 0xFFFF take two units: 0x1F600 leaves 0xF600, whose top bits give
            // 0xD83D and low ten bits 0xDE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string ToUtf8(const std::u16string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // Joins a valid pair into one code point, so 0xD83D and 0xDE00 give 0x1F600 again; the
            // extra increment keeps the low half from being read twice.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // a lone half, as the runtime's encoder writes it
        }
        vanto::text::AppendUtf8(out, c);
    }
    return out;
}

// UTF-8 bytes of one UTF-16 unit on its own (a lone surrogate becomes U+FFFD).
std::string UnitUtf8(char16_t u) {
    std::string out;
    vanto::text::AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? U'\uFFFD' : static_cast<char32_t>(u));
    return out;
}

// Walks the units adding weights; returns the units taken before the sum exceeded the limit.
std::string Fit(const std::u16string& units, int limit, const std::function<int(size_t)>& weight) {
    int sum = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        sum += weight(i);
        // A sum equal to the limit still fits. With limit 3 and weights 1, 1, 2 the sum reaches 4
        // at index 2, so two units are kept.
        if (sum > limit) return ToUtf8(units.substr(0, i));
    }
    return ToUtf8(units);
}

std::string Binary(uint8_t b) {
    std::string s;
    // Leading zeros are skipped until the first 1, but bit 0 is always written, so 5 gives "101"
    // and 0 gives "0".
    for (int bit = 7; bit >= 0; --bit)
        if (!s.empty() || (b >> bit) & 1 || bit == 0) s += ((b >> bit) & 1) ? '1' : '0';
    return s;
}

}  // namespace

void CheckInputFieldLength::Start() {
    input = GetComponent<vanto::ui::InputField>();
    inputHandle_ = vanto::Handle<vanto::ui::InputField>(input);
    if (!input) return;
    // The field's own limit replaces the value set on this component; at zero or below, no
    // listener is added and the text is never trimmed.
    nCharacterLimit = input->characterLimit();
    if (nCharacterLimit > 0) input->onValueChanged().AddListener([this](const std::string&) { Check(); });
}

void CheckInputFieldLength::Check() {
    vanto::ui::InputField* field = inputHandle_.get();
    if (!field) return;
    field->set_text(GetSplitName(m_SplitType));
}

std::string CheckInputFieldLength::GetSplitName(SplitType checkType) {
    vanto::ui::InputField* field = inputHandle_.get();
    std::string text = field ? field->text() : std::string();
    std::u16string units = ToUtf16(text);
    // Every unit weighs at least 1, so limit + 1 units already exceed the limit and dropping the
    // rest cannot change the result. It also bounds the work on a long paste.
    if (units.size() > static_cast<size_t>(std::max(0, nCharacterLimit + 1))) units.resize(std::max(0, nCharacterLimit + 1));
    std::string cut = ToUtf8(units);
    switch (checkType) {
        case SplitType::ASCII: return SplitNameByASCII(cut);
        case SplitType::GB: return SplitNameByGB(cut);
        case SplitType::Unicode: return SplitNameByUnicode(cut);
        case SplitType::UTF8: return SplitNameByUTF8(cut);
    }
    return "";
}

std::string CheckInputFieldLength::SplitNameByASCII(const std::string& temp) {
    std::u16string units = ToUtf16(temp);
    // The ASCII form of the whole text: one byte per character, "?" for anything outside ASCII.
    std::string ascii;
    for (char16_t u : units) ascii += u < 0x80 ? static_cast<char>(u) : '?';
    // The index works for both strings because ascii holds exactly one byte for each unit.
    return Fit(units, nCharacterLimit, [&](size_t i) { return ascii[i] == '?' ? 2 : 1; });
}

std::string CheckInputFieldLength::SplitNameByGB(const std::string& temp) {
    std::u16string units = ToUtf16(temp);
    return Fit(units, nCharacterLimit, [&](size_t i) { return UnitUtf8(units[i]).size() > 1 ? 2 : 1; });
}

std::string CheckInputFieldLength::SplitNameByUnicode(const std::string& temp) {
    std::u16string units = ToUtf16(temp);
    // Wide means a nonzero high byte, so U+00E9 weighs 1 here but 2 in SplitNameByGB, where it
    // takes two UTF-8 bytes.
    return Fit(units, nCharacterLimit, [&](size_t i) { return (units[i] >> 8) != 0 ? 2 : 1; });
}

std::string CheckInputFieldLength::SplitNameByUTF8(const std::string& temp) {
    std::u16string units = ToUtf16(temp);
    // Logging happens inside the weight function, so it stops with the unit that passes the limit.
    // Three-byte units still weigh 2, not 3.
    return Fit(units, nCharacterLimit, [&](size_t i) {
        std::string bytes = UnitUtf8(units[i]);
        std::string line = "[" + temp + "]";
        for (unsigned char b : bytes) line += Binary(b) + "  ";
        vanto::Debug::Log(line);
        vanto::Debug::Log("字节数=" + std::to_string(bytes.size()));
        return bytes.size() > 1 ? 2 : 1;
    });
}

void CheckInputFieldLength::CopyFrom(const Component& original, const vanto::CopyMap& map) {
    Behaviour::CopyFrom(original, map);
    // The copied limit holds only until Start, which overwrites it when the copy has a field.
    vanto::CopyMembers(*this, original, &CheckInputFieldLength::nCharacterLimit,
                       &CheckInputFieldLength::m_SplitType);
}

}  // namespace App::UI
