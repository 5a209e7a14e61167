/*
 * Reports device and system facts: identifier and model come from the application state and can be
 * set, the rest is asked of the operating system on each call, with a fallback when that fails.
 */
#include "vanto/core/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include "vanto/core/AppState.h"

namespace vanto {

namespace {

detail::AppState& S() { return detail::AppStateNow(); }

}  // namespace

std::string SystemInfo::deviceIdentifier() { return S().deviceId; }
void SystemInfo::set_deviceIdentifier(std::string id) { S().deviceId = std::move(id); }
std::string SystemInfo::deviceModel() { return S().deviceModel; }
void SystemInfo::set_deviceModel(std::string model) { S().deviceModel = std::move(model); }
std::string SystemInfo::deviceName() {
    char buf[256] = {0};
    // One byte less than the buffer, so a truncated name still ends in a zero.
    if (gethostname(buf, sizeof(buf) - 1) != 0) return "localhost";
    return buf;
}
std::string SystemInfo::operatingSystem() {
    utsname u{};
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}
int SystemInfo::systemMemorySize() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return 0;
    // Widened before multiplying so that the byte count fits: 2097152 pages of 4096 bytes give
    // 8192.
    return static_cast<int>((static_cast<long long>(pages) * size) / (1024 * 1024));
}

}  // namespace vanto
