#pragma once
// Look-ups over a constant table with one row per member of an enumeration. A row has the member as
// `type` and its name as `name`; `Unknown` is the row that stands for values that are no member (a
// script can store any integer), with a null name.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "vanto/base/Text.h"

namespace vanto {

template <class Row, const auto& Rows, const Row& Unknown>
struct EnumTable {
    using Enum = decltype(Row::type);

    // The member's row, or null for a value that is no member.
    static constexpr const Row* Find(Enum t) {
        for (const auto& row : Rows)
            if (row.type == t) return &row;
        return nullptr;
    }

    // The member's row, or Unknown.
    static constexpr const Row& InfoOf(Enum t) {
        const Row* row = Find(t);
        return row != nullptr ? *row : Unknown;
    }

    static constexpr std::span<const Row> All() { return Rows; }

    // The member's name, or null for a value that is no member.
    static constexpr const char* Name(Enum t) { return InfoOf(t).name; }

    // The value's text form: the member name, or the decimal number for a value that is no member.
    static std::string Text(Enum t) {
        const char* name = Name(t);
        return name != nullptr ? std::string(name)
                               : text::ToText(static_cast<std::underlying_type_t<Enum>>(t));
    }

    // Member-name look-up: names only (no numbers), exact case, surrounding white space ignored.
    static std::optional<Enum> Parse(std::string_view name) {
        const std::string trimmed = text::Trim(name);
        for (const auto& row : Rows)
            if (trimmed == row.name) return row.type;
        return std::nullopt;
    }
};

}  // namespace vanto
