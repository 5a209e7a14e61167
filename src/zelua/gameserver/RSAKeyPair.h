#pragma once
// A freshly generated RSA key pair; the client only ever publishes its public half.
#include <cstdint>
#include <memory>
#include <vector>

namespace zelua::gameserver {

class RSAKeyPair {
  public:
    // Throws std::runtime_error when the key cannot be generated.
    explicit RSAKeyPair(int bits = 1024);
    ~RSAKeyPair();
    RSAKeyPair(const RSAKeyPair&) = delete;
    RSAKeyPair& operator=(const RSAKeyPair&) = delete;

    // Big-endian magnitudes without leading zero bytes.
    std::vector<uint8_t> ModulusBytes() const;
    std::vector<uint8_t> ExponentBytes() const;

  private:
    struct Key;
    std::unique_ptr<Key> key;
};

}  // namespace zelua::gameserver
