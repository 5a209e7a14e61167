#pragma once
// Package framing of the game-server connection: one type byte, a 3-byte big-endian body length, the body.
#include <cstdint>
#include <span>
#include <vector>

#include "vanto/base/Result.h"
#include "zelua/gameserver/Package.h"

namespace zelua::gameserver {

class PackageProtocol {
  public:
    using Bytes = std::vector<uint8_t>;
    static constexpr int HEADER_LENGTH = 4;
    static constexpr uint32_t MAX_BODY_LENGTH = 0xFFFFFF;

    static Bytes encode(PackageType type);
    // Throws std::length_error for a body the 3-byte length cannot describe.
    static Bytes encode(PackageType type, std::span<const uint8_t> body);
    // A whole package, head included; the body is every byte after the head. Fails when the head is
    // incomplete.
    static vanto::Result<Package> decode(std::span<const uint8_t> bytes);
    // The body length a complete head announces.
    static uint32_t bodyLength(std::span<const uint8_t, HEADER_LENGTH> head) {
        return (uint32_t{head[1]} << 16) | (uint32_t{head[2]} << 8) | head[3];
    }
};

}  // namespace zelua::gameserver
