#pragma once
// The handshake request of the game-server connection.
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

class RSAKeyPair;

class HandShakeService {
  public:
    static constexpr std::string_view Version = "0.3.0";
    static constexpr std::string_view Type = "vanto-socket";

    // What the user object switches on for the connection.
    struct CryptoFlags {
        bool bUseCrypto = false;    // requests carry the "__crypto__" digest
        bool bUseCrypBase = false;  // JSON bodies travel in the rotated Base64 form
    };

    // The JSON text of {"sys": ..., "user": user}; "sys" carries the public key when "bEncrypt" is true.
    // Throws std::invalid_argument when the user object lacks "bEncrypt" or "bUseCryptBase".
    static std::string buildMsg(const nlohmann::ordered_json& user, const RSAKeyPair& rsa,
                                CryptoFlags& flags);
};
