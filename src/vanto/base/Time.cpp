/*
 * Reads the steady and the system clock, and renders calendar fields through a pattern. NowLocal
 * fills a LocalDateTime, which FormatLocal takes as plain values, so any date can be formatted,
 * not just the present one. FormatLocal walks the pattern in runs of equal characters, and the run
 * length picks the form of each field.
 */
#include "vanto/base/Time.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace vanto::clock {

double SteadySeconds() {
    using namespace std::chrono;
    // The epoch of steady_clock is unspecified, so only differences between two results mean
    // anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

LocalDateTime NowLocal() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t secs = system_clock::to_time_t(now);
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    if (ms < 0) ms += 1000;
    std::tm tm{};
    // localtime_r fills the caller's own struct, so threads don't share a result buffer as they
    // may with localtime.
    localtime_r(&secs, &tm);
    // tm counts years from 1900 and months from 0.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms)};
}

namespace {

// The width covers digits only and never cuts: -5 at width 3 gives "-005", and 2024 at width 3
// stays "2024".
std::string Padded(int v, int width) {
    std::string s = std::to_string(v < 0 ? -v : v);
    if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
    return v < 0 ? "-" + s : s;
}

// 0 = Sunday, for the proleptic Gregorian calendar.
int DayOfWeek(int y, int m, int d) {
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 3) y -= 1;
    // January and February count with the year before, so a leap day falls at that year's end. For
    // 1 March 2024: 2024 + 506 - 20 + 5 + 2 + 1 = 2518, and 2518 % 7 = 5, a Friday.
    return (y + y / 4 - y / 100 + y / 400 + t[(m - 1) % 12] + d) % 7;
}

constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

}  // namespace

std::string FormatLocal(const LocalDateTime& t, std::string_view pattern) {
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        const int n = static_cast<int>(run);
        switch (c) {
            case 'y':
                // For 2005, "y" gives "5", "yy" gives "05" and "yyyy" gives "2005".
                out += n <= 2 ? Padded(t.year % 100, n) : Padded(t.year, n);
                break;
            case 'M':
                if (n <= 2)
                    out += Padded(t.month, n);
                else if (t.month >= 1 && t.month <= 12)
                    out += n == 3 ? std::string(kMonths[t.month - 1], 3) : kMonths[t.month - 1];
                break;
            case 'd':
                if (n <= 2) {
                    out += Padded(t.day, n);
                } else {
                    const char* day = kDays[DayOfWeek(t.year, t.month, t.day)];
                    out += n == 3 ? std::string(day, 3) : day;
                }
                break;
            case 'H':
                out += Padded(t.hour, std::min(n, 2));
                break;
            case 'h':
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                out += Padded(t.hour % 12 == 0 ? 12 : t.hour % 12, std::min(n, 2));
                break;
            case 'm':
                out += Padded(t.minute, std::min(n, 2));
                break;
            case 's':
                out += Padded(t.second, std::min(n, 2));
                break;
            case 'f': {
                std::string ms = Padded(t.millisecond, 3);
                // Digits are cut, not rounded, and padded with zeros past the third: 987 under "f"
                // gives "9", and 7 under "fffff" gives "00700". More than seven letters still give
                // seven digits.
                ms.resize(std::max<size_t>(run, 3), '0');
                out += ms.substr(0, std::min<size_t>(run, 7));
                break;
            }
            case 't':
                out += std::string(t.hour < 12 ? "AM" : "PM").substr(0, n == 1 ? 1 : 2);
                break;
            case '\'':
            case '"': {
                // Quotes ignore the run length: two in a row are an empty literal. A missing
                // closing quote takes the rest of the pattern.
                size_t end = pattern.find(c, i + 1);
                if (end == std::string_view::npos) end = pattern.size();
                out += pattern.substr(i + 1, end - i - 1);
                i = end + 1;
                continue;
            }
            case '\\':
                if (i + 1 < pattern.size()) out += pattern[i + 1];
                // Steps over the backslash and the character it protects, so a doubled backslash
                // yields one.
                i += 2;
                continue;
            default:
                out.append(run, c);
                break;
        }
        i += run;
    }
    return out;
}

}  // namespace vanto::clock
