#include "zelua/gameserver/PackageAssembler.h"

#include <algorithm>
#include <cstring>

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
            buffer.assign(pkgLength + head, 0);
            std::memcpy(buffer.data(), headBuffer.data(), head);
            bufferOffset = head;
            transportState.compare_exchange_strong(s, TransportState::readBody);
            // Go on even with no bytes left, so that an empty body completes at once.
        } else if (s == TransportState::readBody) {
            size_t n = std::min(pkgLength + head - bufferOffset, bytes.size() - offset);
            if (n) std::memcpy(buffer.data() + bufferOffset, bytes.data() + offset, n);
            offset += n;
            if (bufferOffset + n < pkgLength + head) {
                bufferOffset += n;
                return;
            }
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
