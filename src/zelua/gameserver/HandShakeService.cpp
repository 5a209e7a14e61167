/*
 * Builds and sends the connection's opening JSON message, judges the reply and sends the
 * acknowledgement. request() has buildMsg() produce both the text and the crypto flags, hands the
 * flags to the shared Protocol, then sends the packet. check() only judges a reply and does not
 * run the stored callback; invokeCallback() does that.
 */
#include "zelua/gameserver/HandShakeService.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "zelua/gameserver/PackageProtocol.h"
#include "zelua/gameserver/Protocol.h"
#include "zelua/gameserver/RSAKeyPair.h"
#include "zelua/gameserver/SHA256WithRSAHelper.h"
#include "zelua/log/Logger.h"

using zelua::log::Logger;

namespace zelua::gameserver {

using json = nlohmann::ordered_json;

// Flags are only switched on here, never cleared, so the caller passes a fresh CryptoFlags. The
// comparisons want a JSON true: a "bEncrypt" of 1 passes the member check but leaves encryption
// off.
std::string HandShakeService::buildMsg(const json& user, const RSAKeyPair& rsa, CryptoFlags& flags) {
    if (!user.is_object() || !user.contains("bEncrypt") || !user.contains("bUseCryptBase"))
        throw std::invalid_argument("The user object needs the members \"bEncrypt\" and \"bUseCryptBase\"");
    json sys = {{"version", Version}, {"type", Type}};
    if (user["bEncrypt"] == true) {
        flags.bUseCrypto = true;
        auto [n, e] = SHA256WithRSAHelper::getModulusAndExponent(rsa);
        Logger::Log(SHA256WithRSAHelper::Base64(rsa.ModulusBytes()));
        Logger::Log(vanto::text::ToText(n.size()));
        Logger::Log("e:" + e + "---n:" + n);
        sys["rsa"] = {{"rsa_e", e}, {"rsa_n", n}};
    }
    if (user["bUseCryptBase"] == true) flags.bUseCrypBase = true;
    json msg = json::object();
    msg["sys"] = std::move(sys);
    msg["user"] = user;
    // Invalid UTF-8 in the user's strings is replaced instead of making dump() throw.
    return msg.dump(-1, ' ', false, json::error_handler_t::replace);
}

void HandShakeService::request(const json& user, std::function<void(const json&)> cb) {
    CryptoFlags flags;
    // Built before the protocol is touched: if buildMsg() throws, nothing is sent and the old
    // flags and callback stay.
    std::string text = buildMsg(user, *protocol->rsa, flags);
    protocol->bUseCrypto = flags.bUseCrypto;
    protocol->bUseCrypBase = flags.bUseCrypBase;
    auto bytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    protocol->send(PackageProtocol::encode(PackageType::PKG_HANDSHAKE, bytes));
    callback = std::move(cb);
}

void HandShakeService::ack() {
    protocol->send(PackageProtocol::encode(PackageType::PKG_HANDSHAKE_ACK));
}

// The contains() tests must come first, because operator[] on a const object needs an existing
// key. A string "200" fails too.
vanto::Status HandShakeService::check(const json& reply) {
    if (!reply.is_object() || !reply.contains("code") || !reply.contains("sys") || reply["code"] != 200)
        return vanto::Fail("Handshake error! Please check your handshake config.");
    return {};
}

// The callback stays stored, so a second call runs it again.
void HandShakeService::invokeCallback(const json& user) {
    if (callback) callback(user);
}

}  // namespace zelua::gameserver
