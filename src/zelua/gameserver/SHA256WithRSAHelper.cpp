/*
 * Produces the text forms of digests, bodies and public keys out of SHA-256, hex and Base64 steps.
 * The functions are stateless, and the Base64 helper serves both the rotated body text and the key
 * exponent.
 */
#include "zelua/gameserver/SHA256WithRSAHelper.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include "vanto/base/Text.h"
#include "zelua/gameserver/RSAKeyPair.h"

namespace zelua::gameserver {

namespace {

constexpr std::string_view kSha256DigestInfoPrefix = "3031300d060960864801650304020105000420";
constexpr size_t kBlockBytes = 128;

}  // namespace

std::string SHA256WithRSAHelper::GetHexPaddedDigestInfoForString(std::string_view text) {
    uint8_t digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const uint8_t*>(text.data()), text.size(), digest);
    // 00 01, ff padding, 00, DigestInfo prefix (19 bytes), digest (32 bytes) fill the block.
    size_t padding = kBlockBytes - 3 - kSha256DigestInfoPrefix.size() / 2 - SHA256_DIGEST_LENGTH;
    std::string out = "0001";
    // For the 128-byte block this is 128 - 3 - 19 - 32 = 74 bytes of ff.
    for (size_t i = 0; i < padding; ++i) out += "ff";
    out += "00";
    out += kSha256DigestInfoPrefix;
    out += vanto::text::HexLower(std::span<const uint8_t>(digest, SHA256_DIGEST_LENGTH));
    return out;
}

std::string SHA256WithRSAHelper::Base64(std::span<const uint8_t> bytes) {
    // Four characters for every started group of three bytes: 4 bytes of input give 8 characters.
    // EVP_EncodeBlock also writes a terminating zero, which lands on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                            static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string SHA256WithRSAHelper::GetChangeBase64Str(std::string_view text) {
    std::string b64 =
        Base64(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    // Empty text has no last character to move, and back() on an empty string is undefined.
    if (b64.empty()) return b64;
    return b64.back() + b64.substr(0, b64.size() - 1);
}

std::pair<std::string, std::string> SHA256WithRSAHelper::getModulusAndExponent(const RSAKeyPair& rsa) {
    auto n = rsa.ModulusBytes();
    auto e = rsa.ExponentBytes();
    // The usual exponent 65537 is the bytes 01 00 01, which become AQAB.
    return {vanto::text::HexLower(std::span<const uint8_t>(n)), Base64(e)};
}

}  // namespace zelua::gameserver
