// Package reassembly: any byte stream, cut into receives of any sizes, gives whole packages only.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "zelua/gameserver/PackageAssembler.h"

using namespace zelua::gameserver;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte picks the receive size.
    size_t chunk = data[0] % 17 + 1;
    std::span<const uint8_t> stream(data + 1, size - 1);
    size_t total = 0;
    PackageAssembler assembler([&](std::vector<uint8_t>&& p) {
        if (p.size() < 4 || p.size() != 4 + PackageProtocol::bodyLength(std::span(p).first<4>()))
            std::abort();
        total += p.size();
    });
    for (size_t at = 0; at < stream.size(); at += chunk)
        assembler.processBytes(stream.subspan(at, std::min(chunk, stream.size() - at)));
    if (total > stream.size()) std::abort();
    return 0;
}
