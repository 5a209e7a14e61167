#pragma once
// Text and byte conversions and query-string splitting for the update flow.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelua::config {

class DataUtils {
  public:
    DataUtils() = delete;

    static std::vector<std::uint8_t> StringToBytes(std::string_view str);
    static std::vector<std::uint8_t> StringToUTFBytes(std::string_view str);
    // The UTF-8 text of the bytes, surrounding white space removed.
    static std::string BytesToString(std::span<const std::uint8_t> bytes);
    // Throws std::out_of_range when either range does not fit its array.
    static void CopyBytes(std::span<std::uint8_t> copyTo, int offsetTo,
                          std::span<const std::uint8_t> copyFrom, int offsetFrom, int count);
    // "a=1&b=2" as a table; the first occurrence of a key wins. Null for an empty text.
    static std::optional<std::map<std::string, std::string>> HttpGetInfo(std::string_view info);
};

}  // namespace zelua::config
