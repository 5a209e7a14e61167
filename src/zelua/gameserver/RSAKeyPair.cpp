/*
 * Generates an RSA key through OpenSSL and exports its modulus and public exponent as byte
 * vectors. Both exports go through one helper that reads a named key parameter.
 */
#include "zelua/gameserver/RSAKeyPair.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <stdexcept>

namespace zelua::gameserver {

struct RSAKeyPair::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

RSAKeyPair::RSAKeyPair(int bits) : key(std::make_unique<Key>()) {
    key->pkey = EVP_RSA_gen(static_cast<unsigned>(bits));
    // Key already exists here, so its destructor runs on this throw too, where freeing a null pkey
    // does nothing.
    if (!key->pkey) throw std::runtime_error("RSA key generation failed");
}

RSAKeyPair::~RSAKeyPair() = default;

static std::vector<uint8_t> bigNumber(EVP_PKEY* pkey, const char* name) {
    BIGNUM* bn = nullptr;
    // With bn null, OpenSSL allocates the number, and this function must free it.
    if (!EVP_PKEY_get_bn_param(pkey, name, &bn)) throw std::runtime_error("RSA key has no parameter");
    std::vector<uint8_t> out(static_cast<size_t>(BN_num_bytes(bn)));
    BN_bn2bin(bn, out.data());
    BN_free(bn);
    return out;
}

std::vector<uint8_t> RSAKeyPair::ModulusBytes() const {
    return bigNumber(key->pkey, OSSL_PKEY_PARAM_RSA_N);
}
std::vector<uint8_t> RSAKeyPair::ExponentBytes() const {
    return bigNumber(key->pkey, OSSL_PKEY_PARAM_RSA_E);
}

}  // namespace zelua::gameserver
