/*
 * Static device facts: identifier and model can be set by the program, the others are read-only
 * answers from the system.
 */
#pragma once
#include <string>

namespace vanto {

class SystemInfo {
public:
    static std::string deviceIdentifier();
    static void set_deviceIdentifier(std::string id);
    static std::string deviceModel();
    static void set_deviceModel(std::string model);
    static std::string deviceName();
    static std::string operatingSystem();
    static int systemMemorySize();  // MiB
};

}  // namespace vanto
