// The packet cutter of the packet connection, driven like its receive loop.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zelua/gameserver/HjNetworkBase.h"

using namespace zelua::gameserver;

// Feeds the input to CutPackets through a small fixed buffer, in receives of one size, and aborts
// when a packet is longer than the buffer less four bytes or the held count leaves the buffer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int32_t bufferSize = data[0] % 64 + 4;
    const size_t chunk = data[1] % 13 + 1;
    std::vector<uint8_t> buffer(static_cast<size_t>(bufferSize));
    int32_t held = 0;
    size_t at = 2;
    while (at < size) {
        // The loop ends once the buffer is full, so the free room here is at least 1 and each pass
        // moves on.
        size_t n = std::min({chunk, size - at, static_cast<size_t>(bufferSize - held)});
        std::memcpy(buffer.data() + held, data + at, n);
        at += n;
        held += static_cast<int32_t>(n);
        bool ok = Networks::HjNetworkBase::CutPackets(
                      buffer.data(), held, bufferSize,
                      [&](std::vector<uint8_t>&& p) {
                          if (p.size() > static_cast<size_t>(bufferSize - 4)) std::abort();
                      })
                      .ok();
        if (held < 0 || held > bufferSize) std::abort();
        if (!ok || held == bufferSize) break;  // the connection would end here
    }
    return 0;
}
