#include <gtest/gtest.h>

#include "zelua/gameserver/PackageAssembler.h"
#include "zelua/gameserver/TestBytes.h"

using gstest::Hex;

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
