#pragma once
// Chooses the address family for a packet connection's host.
#include <string>
#include <utility>

namespace zelua::gameserver::Networks {

enum class AddressFamily : int32_t { InterNetwork = 2, InterNetworkV6 = 23 };

class IPv6SupportMidleware {
  public:
    // The host and family to connect to: IPv4 and the given host unless the descriptor of GetIPv6
    // names "ipv6".
    static std::pair<std::string, AddressFamily> getIPType(const std::string& serverIp,
                                                           const std::string& serverPorts);
    // "host&&family"; this platform always answers IPv4.
    static std::string GetIPv6(const std::string& mHost, const std::string& mPort);
};

}  // namespace zelua::gameserver::Networks
