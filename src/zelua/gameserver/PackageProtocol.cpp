/*
 * Builds and splits packages with a 4-byte head: the type, then the body length.
 */
#include "zelua/gameserver/PackageProtocol.h"

#include <stdexcept>

namespace zelua::gameserver {

PackageProtocol::Bytes PackageProtocol::encode(PackageType type) {
    // An empty body still gets a full head, with three zero length bytes.
    return encode(type, {});
}

PackageProtocol::Bytes PackageProtocol::encode(PackageType type, std::span<const uint8_t> body) {
    // A longer body would be framed with a wrapped length and desynchronise the stream.
    if (body.size() > MAX_BODY_LENGTH) throw std::length_error("Package body is too long to frame");
    Bytes out;
    out.reserve(HEADER_LENGTH + body.size());
    out.push_back(static_cast<uint8_t>(type));
    // High byte first: 70000 bytes are written as 0x01, 0x11, 0x70.
    out.push_back(static_cast<uint8_t>(body.size() >> 16));
    out.push_back(static_cast<uint8_t>(body.size() >> 8));
    out.push_back(static_cast<uint8_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

vanto::Result<Package> PackageProtocol::decode(std::span<const uint8_t> bytes) {
    if (bytes.size() < HEADER_LENGTH) return vanto::Fail("package head is incomplete");
    Package p;
    // The cast accepts every byte value, so callers must expect types outside the enum.
    p.type = static_cast<PackageType>(bytes[0]);
    p.length = bodyLength(bytes.first<HEADER_LENGTH>());
    p.body.assign(bytes.begin() + HEADER_LENGTH, bytes.end());
    return p;
}

}  // namespace zelua::gameserver
