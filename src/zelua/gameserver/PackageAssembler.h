#pragma once
// Cuts the received byte stream into whole packages (head included), whatever the receive chunking.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "zelua/gameserver/PackageProtocol.h"

namespace zelua::gameserver {

enum class TransportState : int32_t { readHead = 1, readBody = 2, closed = 3 };

class PackageAssembler {
  public:
    using Bytes = std::vector<uint8_t>;

    // Called once per whole package, in arrival order, on the receiving thread.
    explicit PackageAssembler(std::function<void(Bytes&&)> onPackage) : onPackage(std::move(onPackage)) {}

    // Feeds received bytes; does nothing once closed.
    void processBytes(std::span<const uint8_t> bytes);
    // Stops reassembly for good; safe from any thread.
    void close() { transportState = TransportState::closed; }
    TransportState state() const { return transportState; }

  private:
    std::function<void(Bytes&&)> onPackage;
    std::atomic<TransportState> transportState{TransportState::readHead};
    std::array<uint8_t, PackageProtocol::HEADER_LENGTH> headBuffer{};
    Bytes buffer;
    size_t bufferOffset = 0;
    size_t pkgLength = 0;
};

}  // namespace zelua::gameserver
