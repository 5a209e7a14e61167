#pragma once
// Elapsed time on a steady clock; calendar fields in local time.
#include <string>
#include <string_view>

namespace vanto::clock {

double SteadySeconds();

struct LocalDateTime {
    int year, month, day, hour, minute, second, millisecond;
};

LocalDateTime NowLocal();

// Custom date pattern: yyyy yy y, MM M (MMM MMMM month names), dd d (ddd dddd day names), HH H, hh h,
// mm m, ss s, f to fffffff (fractions), tt t (AM/PM); quoted text and "\x" are literal, so is anything
// else.
std::string FormatLocal(const LocalDateTime& t, std::string_view pattern);

}  // namespace vanto::clock
