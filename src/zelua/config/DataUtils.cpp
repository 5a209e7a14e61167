/*
 * Converts between text and bytes, copies byte ranges after a bounds check, and splits a query
 * string into a table. The functions share no state, so they can be called in any order.
 */
#include "zelua/config/DataUtils.h"

#include <cstring>
#include <stdexcept>

#include "vanto/base/Text.h"

namespace zelua::config {

std::vector<std::uint8_t> DataUtils::StringToBytes(std::string_view str) {
    return std::vector<std::uint8_t>(str.begin(), str.end());
}

std::vector<std::uint8_t> DataUtils::StringToUTFBytes(std::string_view str) {
    return StringToBytes(str);
}

std::string DataUtils::BytesToString(std::span<const std::uint8_t> bytes) {
    return vanto::text::Trim(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void DataUtils::CopyBytes(std::span<std::uint8_t> copyTo, int offsetTo,
                          std::span<const std::uint8_t> copyFrom, int offsetFrom, int count) {
    // Subtracts the offset from the size instead of adding offset and count, so nothing can
    // overflow: with size 10 and offset 8, a count of 2 fits and 3 does not.
    auto fits = [](size_t size, int offset, int n) {
        return offset >= 0 && n >= 0 && static_cast<size_t>(offset) <= size &&
               static_cast<size_t>(n) <= size - static_cast<size_t>(offset);
    };
    if (!fits(copyFrom.size(), offsetFrom, count) || !fits(copyTo.size(), offsetTo, count))
        throw std::out_of_range("DataUtils.CopyBytes: offset and length were out of bounds for the array");
    // memmove, because both ranges may lie in the same array and overlap.
    if (count > 0)
        std::memmove(copyTo.data() + offsetTo, copyFrom.data() + offsetFrom, static_cast<size_t>(count));
}

std::optional<std::map<std::string, std::string>> DataUtils::HttpGetInfo(std::string_view info) {
    if (info.empty()) return std::nullopt;
    std::map<std::string, std::string> table;
    for (const auto& piece : vanto::text::Split(info, '&')) {
        const auto parts = vanto::text::Split(piece, '=');
        // A piece without '=' is dropped, and "a=1=2" stores 1 under a.
        if (parts.size() >= 2) table.emplace(parts[0], parts[1]);  // emplace keeps the first occurrence
    }
    return table;
}

}  // namespace zelua::config
