#pragma once
// The resource cipher: scrambled bundles are plain bundles with every byte combined (exclusive or) with
// one key byte of the build settings. The same operation scrambles and unscrambles.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zelua::crypto {

class AESTool {
  public:
    AESTool() = delete;

    static constexpr const char* AES_HEAD = "ZAPHIRON";

    static std::string GetAesHead() { return AES_HEAD; }
    static int GetAesHeadLength() { return 8; }
    // The engine's plain-bundle signature.
    static std::string GetCommonHead();
    static int GetCommonHeadLength() { return 7; }
    static std::string GetEncryptHead() { return GetAesHead() + GetCommonHead(); }
    static int GetEncryptHeadLength() { return GetAesHeadLength() + GetCommonHeadLength(); }
    // The key byte of the build settings.
    static std::uint8_t GetKey();

    // Combines every byte in place with the key byte.
    static void UseEncryptYH(std::vector<std::uint8_t>& targetData) { UseEncryptYH(std::span(targetData)); }
    static void UseEncryptYH(std::span<std::uint8_t> targetData);
    // Does nothing.
    static void EncyptYH(std::vector<std::uint8_t>& targetData) {}
    // Unscrambles in place unless the array is shorter than the signature or already starts with it.
    static std::vector<std::uint8_t>& DeCryByte(std::vector<std::uint8_t>& tByte);
    static void DeCryByte(std::span<std::uint8_t> tByte);

    // Whether the bytes begin with the plain-bundle signature.
    static bool IsPlain(std::span<const std::uint8_t> bytes);
    // Combines `data` with `key` in place; the primitive behind UseEncryptYH.
    static void XorInPlace(std::span<std::uint8_t> data, std::uint8_t key);
};

}  // namespace zelua::crypto
