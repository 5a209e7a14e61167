/*
 * Decodes the key and the signature from Base64 and has OpenSSL check them over the manifest
 * bytes; a failure at any step counts as not verified.
 */
#include "zelua/update/ManifestSignature.h"

#include <openssl/evp.h>

#include <memory>

#include "vanto/base/Text.h"
#include "vanto/crypto/Crypto.h"

namespace AssetBundles {

bool ManifestSignature::Verify(std::span<const std::uint8_t> manifest, std::string_view signatureText,
                               std::string_view publicKeyText) {
    const auto key = vanto::crypto::Base64Decode(vanto::text::Trim(publicKeyText));
    const auto sig = vanto::crypto::Base64Decode(vanto::text::Trim(signatureText));
    if (!key || key->size() != 32 || !sig || sig->size() != 64) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key->data(), key->size()), &EVP_PKEY_free);
    if (!pkey) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // No digest is named because Ed25519 hashes the message itself.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
    // OpenSSL returns 0 or a negative number on failure, so only an exact 1 may pass.
    return EVP_DigestVerify(ctx.get(), sig->data(), sig->size(), manifest.data(), manifest.size()) == 1;
}

}  // namespace AssetBundles
