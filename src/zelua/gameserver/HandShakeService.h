#pragma once
// The handshake of the game-server connection: the request, the reply check and the acknowledgement.
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "vanto/base/Result.h"

namespace zelua::gameserver {

class RSAKeyPair;
class Protocol;

class HandShakeService {
  public:
    static constexpr std::string_view Version = "0.3.0";
    static constexpr std::string_view Type = "vanto-socket";

    // What the user object switches on for the connection.
    struct CryptoFlags {
        bool bUseCrypto = false;    // requests carry the "__crypto__" digest
        bool bUseCrypBase = false;  // JSON bodies travel in the rotated Base64 form
    };

    explicit HandShakeService(Protocol* protocol = nullptr) : protocol(protocol) {}

    // The JSON text of {"sys": ..., "user": user}; "sys" carries the public key when "bEncrypt" is true.
    // Throws std::invalid_argument when the user object lacks "bEncrypt" or "bUseCryptBase".
    static std::string buildMsg(const nlohmann::ordered_json& user, const RSAKeyPair& rsa,
                                CryptoFlags& flags);

    // Sends the handshake request and keeps the callback for the reply's user object.
    void request(const nlohmann::ordered_json& user,
                 std::function<void(const nlohmann::ordered_json&)> callback);
    // Sends the acknowledgement.
    void ack();
    // Fails with "Handshake error! Please check your handshake config." for a reply without "code" or
    // "sys", or with a code other than 200.
    static vanto::Status check(const nlohmann::ordered_json& reply);
    void invokeCallback(const nlohmann::ordered_json& user);

    Protocol* protocol;
    std::function<void(const nlohmann::ordered_json&)> callback;
};

}  // namespace zelua::gameserver
