#pragma once
// The request digest text, the rotated Base64 body text and the handshake's public-key texts.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace zelua::gameserver {

class RSAKeyPair;

class SHA256WithRSAHelper {
  public:
    // Lower-case hex of the PKCS #1 v1.5 (block type 1) encoding of the text's SHA-256 DigestInfo for a
    // 128-byte block: 256 hex digits. Unsigned; the server only checks it.
    static std::string GetHexPaddedDigestInfoForString(std::string_view text);
    // Standard Base64 (padded) of the text's bytes with its last character moved to the front: {} → =e30.
    static std::string GetChangeBase64Str(std::string_view text);
    // The modulus as lower-case hex (two digits per byte) and the public exponent as Base64.
    static std::pair<std::string, std::string> getModulusAndExponent(const RSAKeyPair& rsa);

    static std::string Base64(std::span<const uint8_t> bytes);
};

}  // namespace zelua::gameserver
