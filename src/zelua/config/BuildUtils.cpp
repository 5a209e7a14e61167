/*
 * Compares two dotted version texts by their first three parts, parsed as 32-bit integers; a
 * fourth or later part has no influence. CheckIsNewVersion and IsVersion apply the same split,
 * count and parse tests, so a text IsVersion accepts cannot take the failure exits of the
 * comparison.
 */
#include "zelua/config/BuildUtils.h"

#include <array>
#include <optional>
#include <string>

#include "vanto/base/Text.h"
#include "zelua/log/Logger.h"

namespace zelua::config {

using zelua::log::Logger;

namespace {

constexpr const char* kStackTrace = "   at BuildUtils.CheckIsNewVersion";

// The runtime's parse failure texts: an overflow is told apart from a text that is no number.
std::string ParseFailureMessage(std::string_view part) {
    std::string_view s = part;
    while (!s.empty() && (s.front() == ' ' || (s.front() >= '\t' && s.front() <= '\r'))) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || (s.back() >= '\t' && s.back() <= '\r') || s.back() == '\0'))
        s.remove_suffix(1);
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    // Starts false for an empty rest, so "" or a lone "-" reports the format text, while
    // "99999999999" is all digits and reports the range text.
    bool digitsOnly = !s.empty();
    for (char c : s) digitsOnly = digitsOnly && c >= '0' && c <= '9';
    return digitsOnly ? "Value was either too large or too small for an Int32."
                      : "Input string was not in a correct format.";
}

}  // namespace

std::int32_t BuildUtils::CheckIsNewVersion(std::string_view sourceVersion, std::string_view targetVersion,
                                           bool bMustUpdate) {
    const auto source = vanto::text::Split(sourceVersion, '.');
    const auto target = vanto::text::Split(targetVersion, '.');
    if (source.size() < 3 || target.size() < 3) return 0;

    std::array<std::int32_t, 3> s{}, t{};
    for (int i = 0; i < 3; ++i) {
        // Parsing covers all six parts before any comparison, so "1.0.x" against "2.0.0" gives 0,
        // not 3. Source is tried before target at each position, and only the first bad part is
        // logged.
        for (auto [parts, out] : {std::pair{&source, &s}, std::pair{&target, &t}}) {
            const std::optional<std::int32_t> v = vanto::text::ParseInt32((*parts)[i]);
            if (!v) {
                Logger::LogError("parse version error. clientversion: {0} serverversion: {1}\n {2}\n{3}",
                                 sourceVersion, targetVersion, ParseFailureMessage((*parts)[i]), kStackTrace);
                return 0;
            }
            (*out)[i] = *v;
        }
    }

    // The first component that differs decides: target ahead gives 3, 2, 1 by position; behind gives 1
    // only when every difference must be updated.
    for (int i = 0; i < 3; ++i) {
        // From 1.4.9 to 1.5.0 the parts differ first at i = 1, giving 3 - 1 = 2; the lower patch
        // is never compared.
        if (t[i] > s[i]) return 3 - i;
        if (t[i] < s[i]) return bMustUpdate ? 1 : 0;
    }
    return 0;
}

bool BuildUtils::IsVersion(std::string_view version) {
    const auto parts = vanto::text::Split(version, '.');
    if (parts.size() < 3) return false;
    for (int i = 0; i < 3; ++i)
        if (!vanto::text::ParseInt32(parts[i])) return false;
    return true;
}

}  // namespace zelua::config
