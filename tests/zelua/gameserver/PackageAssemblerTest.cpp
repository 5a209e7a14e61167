#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "zelua/gameserver/PackageAssembler.h"
#include "zelua/gameserver/TestBytes.h"

using namespace zelua::gameserver;

using gstest::Hex;

namespace {

// The largest single heap request since the last reset, seen through the replaced operator new below.
std::atomic<size_t> largestAllocation{0};

void* counted(size_t n) noexcept {
    size_t seen = largestAllocation.load();
    while (n > seen && !largestAllocation.compare_exchange_weak(seen, n)) {
    }
    return std::malloc(n ? n : 1);
}

}  // namespace

void* operator new(size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    return counted(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

// A data package, a heartbeat (empty body) and a handshake package, back to back.
const std::vector<uint8_t> kStream = Hex("04 00 00 03 41 42 43  03 00 00 00  01 00 00 02 7B 7D");
const std::vector<std::vector<uint8_t>> kPackages = {Hex("04 00 00 03 41 42 43"), Hex("03 00 00 00"),
                                                     Hex("01 00 00 02 7B 7D")};

std::vector<std::vector<uint8_t>> feed(const std::vector<size_t>& cuts) {
    std::vector<std::vector<uint8_t>> got;
    PackageAssembler assembler([&](std::vector<uint8_t>&& p) { got.push_back(std::move(p)); });
    size_t from = 0;
    for (size_t to : cuts) {
        assembler.processBytes(std::span(kStream).subspan(from, to - from));
        from = to;
    }
    assembler.processBytes(std::span(kStream).subspan(from));
    return got;
}

TEST(PackageAssembler, WholePackagesWhateverTheChunking) {
    std::vector<size_t> everyByte;
    for (size_t i = 1; i < kStream.size(); ++i) everyByte.push_back(i);
    const std::vector<std::vector<size_t>> chunkings = {
        {},             // all in one receive
        everyByte,      // one byte per receive
        {7, 11},        // cut exactly after each package; the heartbeat ends its receive
        {2, 5, 9, 13},  // cuts inside heads and bodies
        {0, 0, 4, 4},   // empty receives
    };
    for (const auto& cuts : chunkings) EXPECT_EQ(feed(cuts), kPackages) << ::testing::PrintToString(cuts);
}

TEST(PackageAssembler, MemoryFollowsTheBytesNotTheClaimedLength) {
    // Four bytes claim the largest body; only three body bytes arrive at first.
    std::vector<uint8_t> stream = Hex("04 FF FF FF");
    stream.resize(4 + PackageProtocol::MAX_BODY_LENGTH);
    for (size_t i = 4; i < stream.size(); ++i) stream[i] = static_cast<uint8_t>(i * 7);
    std::vector<std::vector<uint8_t>> got;
    PackageAssembler assembler([&](std::vector<uint8_t>&& p) { got.push_back(std::move(p)); });
    largestAllocation = 0;
    assembler.processBytes(std::span(stream).first(7));
    EXPECT_LT(largestAllocation.load(), size_t{64 * 1024});
    EXPECT_TRUE(got.empty());

    // The rest, in receive-buffer sized pieces, still makes the one whole package.
    for (size_t at = 7; at < stream.size(); at += 65536)
        assembler.processBytes(std::span(stream).subspan(at, std::min<size_t>(65536, stream.size() - at)));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0] == stream);
    EXPECT_EQ(assembler.state(), TransportState::readHead);
}

TEST(PackageAssembler, ClosedDropsEverything) {
    int count = 0;
    PackageAssembler assembler([&](std::vector<uint8_t>&&) { ++count; });
    assembler.processBytes(std::span(kStream).first(5));
    assembler.close();
    assembler.processBytes(std::span(kStream).subspan(5));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(assembler.state(), TransportState::closed);
}

}  // namespace
