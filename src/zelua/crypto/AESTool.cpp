/*
 * Recognises and unscrambles resource bundles in place. DeCryByte leaves data alone when IsPlain
 * finds the signature, and otherwise passes it through UseEncryptYH to XorInPlace with the key
 * byte of the current build settings.
 */
#include "zelua/crypto/AESTool.h"

#include <cstring>

#include "vanto/assets/AssetBundle.h"
#include "zelua/config/BuildSettings.h"

namespace zelua::crypto {

namespace {

constexpr std::size_t kSignatureLength = 7;

}  // namespace

std::string AESTool::GetCommonHead() {
    return std::string(vanto::kPlainBundleSignature, kSignatureLength);
}

std::uint8_t AESTool::GetKey() {
    return zelua::config::BuildSettings::Current().CipherKeyByte();
}

void AESTool::XorInPlace(std::span<std::uint8_t> data, std::uint8_t key) {
    // Whole 32-byte blocks through vector registers; the loop stays memory-bound like a copy.
    using Block = std::uint8_t __attribute__((vector_size(32)));
    Block k;
    for (int i = 0; i < 32; ++i) k[i] = key;
    std::uint8_t* p = data.data();
    std::size_t n = data.size();
    std::size_t i = 0;
    // Takes four blocks a round while 128 bytes remain; 300 bytes give two rounds, and the byte
    // loop below does the last 44.
    for (; i + 128 <= n; i += 128) {
        Block a, b, c, d;
        // Copying through memcpy lets the data start at any address, without the alignment a Block
        // pointer would need.
        std::memcpy(&a, p + i, 32);
        std::memcpy(&b, p + i + 32, 32);
        std::memcpy(&c, p + i + 64, 32);
        std::memcpy(&d, p + i + 96, 32);
        a ^= k;
        b ^= k;
        c ^= k;
        d ^= k;
        std::memcpy(p + i, &a, 32);
        std::memcpy(p + i + 32, &b, 32);
        std::memcpy(p + i + 64, &c, 32);
        std::memcpy(p + i + 96, &d, 32);
    }
    for (; i < n; ++i) p[i] ^= key;
}

void AESTool::UseEncryptYH(std::span<std::uint8_t> targetData) {
    XorInPlace(targetData, GetKey());
}

bool AESTool::IsPlain(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kSignatureLength &&
           std::memcmp(bytes.data(), vanto::kPlainBundleSignature, kSignatureLength) == 0;
}

void AESTool::DeCryByte(std::span<std::uint8_t> tByte) {
    // The operation is its own inverse, so running it on plain bytes would scramble them. This
    // test also makes a second call on an unscrambled bundle harmless.
    if (tByte.size() < kSignatureLength || IsPlain(tByte)) return;
    UseEncryptYH(tByte);
}

std::vector<std::uint8_t>& AESTool::DeCryByte(std::vector<std::uint8_t>& tByte) {
    DeCryByte(std::span(tByte));
    return tByte;
}

}  // namespace zelua::crypto
