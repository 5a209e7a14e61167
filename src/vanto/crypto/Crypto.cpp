/*
 * Hashes, Base64 text and AES-CBC with zero padding, with OpenSSL doing the digests and the
 * cipher. The one-shot hashes share a single digest helper, while the stream class keeps a context
 * between calls so that input can arrive in pieces. Both AES functions first pick a cipher from
 * the key and IV lengths, then pass whole blocks to one shared routine. Wrong key or IV sizes and
 * OpenSSL failures throw, whereas malformed Base64 or a partial cipher block comes back as
 * nullopt.
 */
#include "vanto/crypto/Crypto.h"

#include <openssl/evp.h>

#include <array>
#include <memory>
#include <stdexcept>

#include "vanto/base/Text.h"

namespace vanto::crypto {

namespace {

Bytes Digest(const EVP_MD* md, ByteView bytes) {
    Bytes out(static_cast<size_t>(EVP_MD_get_size(md)));
    unsigned int len = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), out.data(), &len, md, nullptr) != 1)
        throw std::runtime_error("digest failed");
    out.resize(len);
    return out;
}

}  // namespace

struct Sha256Stream::Ctx {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
};

Sha256Stream::Sha256Stream() : ctx_(new Ctx) {
    if (!ctx_->md) {
        // The destructor does not run for an object whose constructor throws, so the holder is
        // freed here.
        delete ctx_;
        throw std::runtime_error("digest context allocation failed");
    }
    Reset();
}

Sha256Stream::~Sha256Stream() {
    EVP_MD_CTX_free(ctx_->md);
    delete ctx_;
}

// Starts a new hash in the same context. After Final the context accepts no more input until this
// has been called.
void Sha256Stream::Reset() {
    if (EVP_DigestInit_ex(ctx_->md, EVP_sha256(), nullptr) != 1) throw std::runtime_error("digest failed");
}

void Sha256Stream::Update(ByteView bytes) {
    // An empty view adds nothing to the hash and may carry a null pointer, so it never reaches
    // OpenSSL.
    if (!bytes.empty() && EVP_DigestUpdate(ctx_->md, bytes.data(), bytes.size()) != 1)
        throw std::runtime_error("digest failed");
}

std::array<uint8_t, 32> Sha256Stream::Final() {
    std::array<uint8_t, 32> out{};
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(ctx_->md, out.data(), &len) != 1 || len != out.size())
        throw std::runtime_error("digest failed");
    return out;
}

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kAlphabet: 'A' gives 0, '/' gives 63, and bytes outside the alphabet, '=' included,
// give -1. Lookups cast to uint8_t so that a char above 127 cannot become a negative index.
constexpr std::array<int8_t, 256> MakeDecodeTable() {
    std::array<int8_t, 256> t{};
    for (auto& v : t) v = -1;
    for (size_t i = 0; i < kAlphabet.size(); ++i)
        t[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return t;
}
constexpr auto kDecode = MakeDecodeTable();

// Must run before RunBlocks, which hands OpenSSL bare key and IV pointers without their lengths.
const EVP_CIPHER* AesCbc(ByteView key, ByteView iv) {
    if (iv.size() != kAesBlockSize) throw std::invalid_argument("AES IV must be 16 bytes");
    switch (key.size()) {
        case 16:
            return EVP_aes_128_cbc();
        case 24:
            return EVP_aes_192_cbc();
        case 32:
            return EVP_aes_256_cbc();
    }
    throw std::invalid_argument("AES key must be 16, 24 or 32 bytes");
}

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// Runs whole blocks through the cipher with OpenSSL's own padding off.
Bytes RunBlocks(const EVP_CIPHER* cipher, ByteView key, ByteView iv, ByteView in, bool encrypt) {
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw std::runtime_error("cipher context allocation failed");
    Bytes out(in.size() + kAesBlockSize);
    int n = 0, tail = 0;
    // Padding has to be off before the final call. Otherwise encryption would append a block and
    // decryption would check and strip padding that was never written.
    bool ok = EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1 &&
              EVP_CipherUpdate(ctx.get(), out.data(), &n, in.data(), static_cast<int>(in.size())) == 1 &&
              EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) == 1;
    if (!ok) throw std::runtime_error("AES-CBC failed");
    out.resize(static_cast<size_t>(n + tail));
    return out;
}

}  // namespace

Bytes Md5(ByteView bytes) {
    return Digest(EVP_md5(), bytes);
}
std::string Md5Hex(std::string_view text) {
    return text::HexLower(Md5(AsBytes(text)));
}
Bytes Sha256(ByteView bytes) {
    return Digest(EVP_sha256(), bytes);
}

std::string Base64Encode(ByteView bytes) {
    std::string s;
    s.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        s.push_back(kAlphabet[(v >> 18) & 63]);
        s.push_back(kAlphabet[(v >> 12) & 63]);
        s.push_back(kAlphabet[(v >> 6) & 63]);
        s.push_back(kAlphabet[v & 63]);
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One or two bytes are left, placed at the top of the 24 bits. The single byte 0x4D gives
        // indexes 19 and 16, hence "TQ==".
        uint32_t v = uint32_t{bytes[i]} << 16;
        if (rest == 2) v |= uint32_t{bytes[i + 1]} << 8;
        s.push_back(kAlphabet[(v >> 18) & 63]);
        s.push_back(kAlphabet[(v >> 12) & 63]);
        s.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
        s.push_back('=');
    }
    return s;
}

std::optional<Bytes> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t pad = 0;
    // Counts two '=' at most, so a third one reaches the table and is rejected. Empty text decodes
    // to empty bytes, not to nullopt.
    if (!text.empty() && text.back() == '=') pad = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    uint32_t acc = 0;
    for (size_t i = 0; i < text.size() - pad; ++i) {
        int8_t v = kDecode[static_cast<uint8_t>(text[i])];
        if (v < 0) return std::nullopt;  // also a "=" before the end
        acc = (acc << 6) | static_cast<uint32_t>(v);
        if (i % 4 == 3) {
            out.push_back(static_cast<uint8_t>(acc >> 16));
            out.push_back(static_cast<uint8_t>(acc >> 8));
            out.push_back(static_cast<uint8_t>(acc));
            acc = 0;
        }
    }
    // The bits beyond the last whole byte are dropped unchecked: "TQ==" leaves 1232 in acc, and
    // 1232 >> 4 is 0x4D.
    if (pad == 1) {  // 3 characters: 18 bits, 2 bytes
        out.push_back(static_cast<uint8_t>(acc >> 10));
        out.push_back(static_cast<uint8_t>(acc >> 2));
    } else if (pad == 2) {  // 2 characters: 12 bits, 1 byte
        out.push_back(static_cast<uint8_t>(acc >> 4));
    }
    return out;
}

Bytes AesCbcEncryptZeroPadding(ByteView key, ByteView iv, ByteView plain) {
    const EVP_CIPHER* cipher = AesCbc(key, iv);
    // Rounds up to whole blocks: 20 bytes become 32, while 16 stay 16 and 0 stay 0.
    size_t padded = (plain.size() + kAesBlockSize - 1) / kAesBlockSize * kAesBlockSize;
    if (padded == plain.size()) return RunBlocks(cipher, key, iv, plain, true);
    Bytes in(plain.begin(), plain.end());
    in.resize(padded, 0);
    return RunBlocks(cipher, key, iv, in, true);
}

// Zero padding stays in the result, since it cannot be told from zeros that belong to the
// plaintext. A caller that needs the exact length must know it from elsewhere.
std::optional<Bytes> AesCbcDecryptZeroPadding(ByteView key, ByteView iv, ByteView cipherText) {
    const EVP_CIPHER* cipher = AesCbc(key, iv);
    if (cipherText.size() % kAesBlockSize != 0) return std::nullopt;
    return RunBlocks(cipher, key, iv, cipherText, false);
}

}  // namespace vanto::crypto
