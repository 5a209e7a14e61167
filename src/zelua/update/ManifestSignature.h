#pragma once
// Signatures of published manifests: Ed25519 over the exact bytes of the manifest bundle file. The
// public key is the Base64 text of its 32 raw bytes (the build settings' manifest verification key);
// the signature file holds the Base64 text of the 64-byte signature.
#include <cstdint>
#include <span>
#include <string_view>

namespace AssetBundles {

class ManifestSignature {
  public:
    ManifestSignature() = delete;
    // True only for a well-formed key and signature that verify over `manifest`. White space around
    // the signature text (a trailing line break) is ignored.
    static bool Verify(std::span<const std::uint8_t> manifest, std::string_view signatureText,
                       std::string_view publicKeyText);
};

}  // namespace AssetBundles
