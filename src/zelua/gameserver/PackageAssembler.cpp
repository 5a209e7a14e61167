#include "zelua/gameserver/PackageAssembler.h"

#include <algorithm>
#include <cstring>

namespace zelua::gameserver {

namespace {

// Bodies up to this length are allocated whole at their head; larger ones grow as they arrive.
constexpr size_t kTrustedBodyLength = 4096;

}  // namespace

void PackageAssembler::processBytes(std::span<const uint8_t> bytes) {
    constexpr size_t head = PackageProtocol::HEADER_LENGTH;
    size_t offset = 0;
    for (;;) {
        TransportState s = transportState;
        if (s == TransportState::readHead) {
            size_t n = std::min(head - bufferOffset, bytes.size() - offset);
            if (n) std::memcpy(headBuffer.data() + bufferOffset, bytes.data() + offset, n);
            offset += n;
            if (bufferOffset + n < head) {
                bufferOffset += n;
                return;
            }
            pkgLength = PackageProtocol::bodyLength(headBuffer);
            // The length is the peer's claim (up to 16 MiB from 4 bytes): past a small package, memory
            // follows the bytes that arrive, not the claim.
            buffer.assign(
                head + std::min<size_t>(pkgLength, std::max(kTrustedBodyLength, bytes.size() - offset)), 0);
            std::memcpy(buffer.data(), headBuffer.data(), head);
            bufferOffset = head;
            transportState.compare_exchange_strong(s, TransportState::readBody);
            // Go on even with no bytes left, so that an empty body completes at once.
        } else if (s == TransportState::readBody) {
            const size_t total = pkgLength + head;
            size_t n = std::min(total - bufferOffset, bytes.size() - offset);
            // Doubling keeps a package cut into many receives linear; the cap keeps it within the claim.
            if (bufferOffset + n > buffer.size())
                buffer.resize(std::min(total, std::max(bufferOffset + n, 2 * buffer.size())));
            if (n) std::memcpy(buffer.data() + bufferOffset, bytes.data() + offset, n);
            offset += n;
            bufferOffset += n;
            if (bufferOffset < total) return;
            onPackage(std::move(buffer));
            buffer = {};
            bufferOffset = 0;
            pkgLength = 0;
            transportState.compare_exchange_strong(s, TransportState::readHead);
            if (offset == bytes.size()) return;
        } else {
            return;
        }
    }
}

}  // namespace zelua::gameserver
