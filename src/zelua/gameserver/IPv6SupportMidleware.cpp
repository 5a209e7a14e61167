/*
 * Splits a "host&&family" descriptor into the host and address family to connect with; as GetIPv6
 * appends "&&ipv4", the given host comes back with InterNetwork.
 */
#include "zelua/gameserver/IPv6SupportMidleware.h"

namespace zelua::gameserver::Networks {

std::pair<std::string, AddressFamily> IPv6SupportMidleware::getIPType(const std::string& serverIp,
                                                                      const std::string& serverPorts) {
    std::pair<std::string, AddressFamily> out{serverIp, AddressFamily::InterNetwork};
    std::string descriptor = GetIPv6(serverIp, serverPorts);
    auto sep = descriptor.find("&&");
    // Both the separator and the exact family are needed: "h&&ipv6" would give "h" with
    // InterNetworkV6.
    if (sep != std::string::npos && descriptor.substr(sep + 2) == "ipv6") {
        out.first = descriptor.substr(0, sep);
        out.second = AddressFamily::InterNetworkV6;
    }
    return out;
}

std::string IPv6SupportMidleware::GetIPv6(const std::string& mHost, const std::string&) {
    return mHost + "&&ipv4";
}

}  // namespace zelua::gameserver::Networks
