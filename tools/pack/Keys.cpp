// zelua-pack keygen and the manifest signature: Ed25519 keys made, read and used to sign.
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pack/Files.h"
#include "pack/Pack.h"
#include "vanto/crypto/Crypto.h"
#include "zelua/config/BuildSettings.h"

namespace zelua::pack {

namespace fs = std::filesystem;
using zelua::config::BuildSettings;

namespace {

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// Accepts a PEM private key of type Ed25519 only; an RSA key parses but is refused by the type
// test.
PKey ReadPrivateKey(const std::string& file) {
    const Bytes pem = ReadBytes(file);
    // The BIO reads straight from `pem` without copying, so `pem` must outlive it.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                  &BIO_free);
    PKey key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr, &EVP_PKEY_free);
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519)
        Fail("\"" + file + "\" is not an Ed25519 private key made by zelua-pack keygen");
    return key;
}

}  // namespace

// "keys/game.pem" gives "keys/game.pub", and a name without extension gets one. A name already
// ending in ".pub" maps to itself, which KeyGen refuses.
std::string PublicKeyFileOf(const std::string& privateKeyFile) {
    return fs::path(privateKeyFile).replace_extension(".pub").string();
}

// Joined without escaping, which holds for Base64: it has no character that JSON must escape.
std::string SettingsLine(const std::string& publicKey) {
    return "\"manifestVerificationKey\": \"" + publicKey + "\"";
}

// Writes the private key first, then the public one, and returns the latter in Base64. If the
// public file fails, the private one stays and a second run with that name is refused; PublicKeyOf
// can still derive the public key from it.
std::string KeyGen(const std::string& privateKeyFile) {
    const std::string publicKeyFile = PublicKeyFileOf(privateKeyFile);
    // Gives an early, clear message before a key is made; O_EXCL at the open below is what rules
    // out overwriting a file that appears in between.
    if (fs::exists(privateKeyFile)) Fail("\"" + privateKeyFile + "\" exists already; a key is never overwritten");
    if (publicKeyFile == privateKeyFile || fs::exists(publicKeyFile))
        Fail("\"" + publicKeyFile + "\" exists already; a key is never overwritten");
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                   &EVP_PKEY_CTX_free);
    EVP_PKEY* raw = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &raw) != 1)
        Fail("cannot make an Ed25519 key");
    // Ownership of `raw` passes to `key` here.
    PKey key(raw, &EVP_PKEY_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        Fail("cannot write the private key");
    char* data = nullptr;
    // `data` points into the BIO's own memory and is valid only while `bio` lives.
    const long len = BIO_get_mem_data(bio.get(), &data);
    // Made owner-only from the start, and never over an existing file, so the key is not readable by
    // others even for a moment.
    {
        std::error_code ec;
        if (fs::path(privateKeyFile).has_parent_path()) fs::create_directories(fs::path(privateKeyFile).parent_path(), ec);
        const int fd = ::open(privateKeyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) Fail("cannot write \"" + privateKeyFile + "\": " + std::strerror(errno));
        // The mode given to open is cut down by the umask; fchmod sets exactly 0600.
        bool ok = ::fchmod(fd, 0600) == 0;
        // write may take less than asked: if 100 of 119 bytes go out, the next round starts at
        // data + 100 with 19 left. A result of 0 or less ends the loop as a failure.
        for (long done = 0; ok && done < len;) {
            const ssize_t n = ::write(fd, data + done, static_cast<size_t>(len - done));
            ok = n > 0;
            done += ok ? n : 0;
        }
        // close stands first so that it runs even after a failed write.
        ok = ::close(fd) == 0 && ok;
        if (!ok) {
            // A partial key file would make the next run stop at the exists test.
            fs::remove(privateKeyFile, ec);
            Fail("cannot write \"" + privateKeyFile + "\"");
        }
    }
    std::uint8_t pub[32];
    size_t pubLen = sizeof pub;
    if (EVP_PKEY_get_raw_public_key(key.get(), pub, &pubLen) != 1 || pubLen != 32) Fail("cannot read the public key");
    const std::string publicKey = vanto::crypto::Base64Encode(std::span<const std::uint8_t>(pub, pubLen));
    WriteText(publicKeyFile, publicKey + "\n");
    return publicKey;
}

// Computed from the private key itself; the ".pub" file is not consulted.
std::string PublicKeyOf(const std::string& privateKeyFile) {
    PKey key = ReadPrivateKey(privateKeyFile);
    std::uint8_t pub[32];
    size_t pubLen = sizeof pub;
    if (EVP_PKEY_get_raw_public_key(key.get(), pub, &pubLen) != 1 || pubLen != 32)
        Fail("cannot read the public key of \"" + privateKeyFile + "\"");
    return vanto::crypto::Base64Encode(std::span<const std::uint8_t>(pub, pubLen));
}

// The ordered JSON type keeps the members in their order, though the layout becomes two-space
// indentation. Writing the same key again is allowed, and a missing, empty or non-string value is
// filled in; a different key is refused.
void WriteVerificationKey(const std::string& settingsFile, const std::string& publicKey) {
    const Bytes raw = ReadBytes(settingsFile);
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(raw.begin(), raw.end(), nullptr, false);
    if (!doc.is_object()) Fail("settings file \"" + settingsFile + "\" is not a JSON object");
    if (doc.contains("manifestVerificationKey") && doc["manifestVerificationKey"].is_string() &&
        !doc["manifestVerificationKey"].get<std::string>().empty() && doc["manifestVerificationKey"] != publicKey)
        Fail("settings file \"" + settingsFile +
             "\" holds another manifestVerificationKey already; clients built with it accept only manifests "
             "signed by its key, so it is not replaced");
    doc["manifestVerificationKey"] = publicKey;
    const std::string text = doc.dump(2) + "\n";
    // The new text must load as settings before it replaces the file, so a refusal leaves the old
    // file untouched.
    if (auto checked = BuildSettings::FromJsonText(text, settingsFile); !checked) Fail(checked.reason());
    WriteText(settingsFile, text);
}

// Returns the 64-byte signature as 88 Base64 characters. Ed25519 is deterministic, so the same key
// and bytes give the same text.
std::string SignBytes(const std::string& privateKeyFile, std::span<const std::uint8_t> bytes) {
    PKey key = ReadPrivateKey(privateKeyFile);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::uint8_t sig[64];
    size_t sigLen = sizeof sig;
    // Ed25519 does its own hashing, so the digest is null, and OpenSSL takes the message in a
    // single EVP_DigestSign call, not in pieces.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), sig, &sigLen, bytes.data(), bytes.size()) != 1)
        Fail("cannot sign with \"" + privateKeyFile + "\"");
    return vanto::crypto::Base64Encode(std::span<const std::uint8_t>(sig, sigLen));
}

}  // namespace zelua::pack
