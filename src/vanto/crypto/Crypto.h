#pragma once
// Digests, Base64 and AES-CBC as a managed runtime's base library offers them, over OpenSSL.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vanto::crypto {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// The bytes of a text as they stand (UTF-8 in, UTF-8 out).
inline ByteView AsBytes(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}
inline std::string ToString(ByteView b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

Bytes Md5(ByteView bytes);                  // 16 bytes
std::string Md5Hex(std::string_view text);  // 32 lower-case hex digits of the text's bytes
Bytes Sha256(ByteView bytes);               // 32 bytes

// SHA-256 over data given in pieces; Final may be called once, after which Reset starts again.
class Sha256Stream {
  public:
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(const Sha256Stream&) = delete;
    Sha256Stream& operator=(const Sha256Stream&) = delete;
    void Reset();
    void Update(ByteView bytes);
    std::array<uint8_t, 32> Final();

  private:
    struct Ctx;
    Ctx* ctx_;
};

// Standard alphabet with "=" padding, no line breaks.
std::string Base64Encode(ByteView bytes);
// Strict: the length must be a multiple of 4, only the standard alphabet, at most two "=" and only at
// the end; white space is not skipped. Anything else gives nullopt.
std::optional<Bytes> Base64Decode(std::string_view text);

constexpr size_t kAesBlockSize = 16;

// AES-CBC with zero padding: the input is filled up with zero bytes to a whole number of blocks, and
// nothing is added when it already is one (so an empty input gives an empty output). The key is
// 16, 24 or 32 bytes (AES-128/192/256) and the IV 16 bytes; other sizes throw std::invalid_argument.
Bytes AesCbcEncryptZeroPadding(ByteView key, ByteView iv, ByteView plain);
// Removes no padding (zero padding cannot be told from data). nullopt when the cipher text is not a
// whole number of blocks; bad key or IV sizes throw std::invalid_argument.
std::optional<Bytes> AesCbcDecryptZeroPadding(ByteView key, ByteView iv, ByteView cipher);

}  // namespace vanto::crypto
