/*
 * Pins down the byte layout, access flags and bounds of a fixed-size stream buffer, then the rules
 * by which a pool hands streams and arrays out again. The pool is reached through static calls and
 * its state outlives a test, so stream counts are compared with a value taken inside the test.
 * Failures are checked by exception type or, through a small helper, by their exact text.
 */
#include <gtest/gtest.h>

#include "zelua/gameserver/StreamBuffer.h"
#include "zelua/gameserver/StreamBufferPool.h"
#include "zelua/gameserver/TestBytes.h"

using namespace zelua::gameserver::CustomDataStruct;
using gstest::Hex;

namespace {

// Turns a thrown std::exception into its message, so one comparison checks both that the call
// failed and why. An exception of another type passes through.
template <class F>
std::string errorOf(F f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(StreamBuffer, LittleEndianWriterAndReader) {
    StreamBuffer s(32, true, true);
    auto& w = s.binaryWriter();
    w.Write(int32_t{0x01020304});
    w.Write(uint16_t{0xBEEF});
    w.Write(1.0f);
    w.Write(int64_t{-2});
    w.Write(std::string_view("hi"));
    // 4 + 2 + 4 + 8 bytes for the numbers, then one length byte and two characters for the string,
    // make 21.
    EXPECT_EQ(s.Position(), 21);
    EXPECT_EQ(std::vector<uint8_t>(s.GetBuffer().begin(), s.GetBuffer().begin() + 21),
              Hex("04 03 02 01 EF BE 00 00 80 3F FE FF FF FF FF FF FF FF 02 68 69"));

    // Writer and reader share one position, so it must go back to the start before reading; the
    // bytes stay.
    s.ResetStream();
    auto& r = s.binaryReader();
    EXPECT_EQ(r.ReadInt32(), 0x01020304);
    EXPECT_EQ(r.ReadUInt16(), 0xBEEF);
    EXPECT_EQ(r.ReadSingle(), 1.0f);
    EXPECT_EQ(r.ReadInt64(), -2);
    EXPECT_EQ(r.ReadString(), "hi");

    // Two of the 32 bytes are left, too few for a four-byte value, so the read and the write must
    // fail as a whole.
    s.SetPosition(30);
    EXPECT_THROW(r.ReadInt32(), std::out_of_range);
    EXPECT_EQ(s.Position(), 30);  // nothing taken by a failed read
    EXPECT_THROW(w.Write(int32_t{1}), std::out_of_range);
    EXPECT_EQ(s.GetBuffer()[30], 0);  // nor written by a failed write
}

TEST(StreamBuffer, FlagsSizesAndCopies) {
    EXPECT_EQ(errorOf([] { StreamBuffer(0, true, true); }), "bufferSize must > 0 when can not write");
    StreamBuffer s(8, false, false);
    EXPECT_EQ(errorOf([&] { s.memStream(); }), "The stream buffer can not read and can not write!");
    EXPECT_EQ(errorOf([&] { s.binaryReader(); }), "The stream buffer can not read!");
    EXPECT_EQ(errorOf([&] { s.binaryWriter(); }), "The stream buffer can not write!");
    // The first flag allows writing, the second reading.
    s.SetOperate(false, true);
    EXPECT_EQ(errorOf([&] { s.memStream().Write(Hex("01")); }), "Stream does not support writing.");
    s.SetOperate(true, false);
    s.binaryWriter().Write(uint8_t{7});  // writable once the flags allow it
    EXPECT_EQ(s.GetBuffer()[0], 7);

    auto src = Hex("AA BB CC DD");
    // Source offset 1 to buffer offset 5, three bytes: BB CC DD land at 5 to 7. Copying out from
    // offset 4 then starts with the untouched 00. Reading is switched off at this point, so the
    // copy calls do not depend on that flag.
    s.CopyFrom(src, 1, 5, 3);
    std::vector<uint8_t> dst(4);
    s.CopyTo(dst, 4, 0, 4);
    EXPECT_EQ(dst, Hex("00 BB CC DD"));
    // Each range ends one past its array: 2 + 3 in the source of 4, 6 + 3 in the buffer of 8, 2 +
    // 3 in the target of 4.
    EXPECT_THROW(s.CopyFrom(src, 2, 0, 3), std::out_of_range);
    EXPECT_THROW(s.CopyTo(dst, 6, 0, 3), std::out_of_range);
    EXPECT_THROW(s.CopyTo(dst, 0, 2, 3), std::out_of_range);
    EXPECT_EQ(s.ToArray(5, 3), Hex("BB CC DD"));
    EXPECT_THROW(s.ToArray(6, 3), std::out_of_range);
    s.ClearBuffer();
    EXPECT_EQ(s.ToArray(), std::vector<uint8_t>(8, 0));
}

TEST(StreamBufferPool, StreamsAreReusedByExactSize) {
    EXPECT_EQ(errorOf([] { StreamBufferPool::GetStream(0, true, true); }), "expectedSize must > 0!");
    auto s = StreamBufferPool::GetStream(777, true, true);
    StreamBuffer* raw = s.get();
    s->binaryWriter().Write(int32_t{-1});
    // Counts the streams lying idle in the pool, so recycling adds one, taking one out subtracts
    // one, and a null changes nothing.
    int before = StreamBufferPool::streamCount();
    StreamBufferPool::RecycleStream(s);
    StreamBufferPool::RecycleStream(nullptr);
    EXPECT_EQ(StreamBufferPool::streamCount(), before + 1);

    EXPECT_NE(StreamBufferPool::GetStream(778, true, true).get(), raw);
    // The reused stream takes the flags of the new request, not those it was first made with.
    auto again = StreamBufferPool::GetStream(777, false, true);
    EXPECT_EQ(again.get(), raw);
    EXPECT_EQ(StreamBufferPool::streamCount(), before);
    EXPECT_FALSE(again->canWrite);
    EXPECT_EQ(again->Position(), 0);
    EXPECT_EQ(again->binaryReader().ReadInt32(), 0);  // cleared

    // A disposed stream is not taken back, so the count stays.
    again->Dispose();
    StreamBufferPool::RecycleStream(again);
    EXPECT_EQ(StreamBufferPool::streamCount(), before);
}

TEST(StreamBufferPool, ArraysAreReusedByExactLengthUpToTheBound) {
    EXPECT_EQ(errorOf([] { StreamBufferPool::GetBuffer(-1); }), "expectedSize must > 0!");
    auto a = StreamBufferPool::DeepCopy(Hex("01 02 03 04 05 06 07 08 09"));
    // Moving a vector keeps its storage, so an equal data pointer later proves that the same array
    // came back.
    const uint8_t* storage = a.data();
    StreamBufferPool::RecycleBuffer(std::move(a));
    auto b = StreamBufferPool::GetBuffer(9);
    EXPECT_EQ(b.data(), storage);
    EXPECT_EQ(b, Hex("01 02 03 04 05 06 07 08 09"));  // not cleared
    EXPECT_EQ(StreamBufferPool::GetBuffer(10).size(), 10u);

    // 600 exceeds the bound, so the final count does not depend on what was pooled before.
    for (int i = 0; i < 600; ++i) StreamBufferPool::RecycleBuffer(std::vector<uint8_t>(3, 1));
    // Taken back while no more than 500 are pooled, so the pool stops at 501.
    EXPECT_EQ(StreamBufferPool::bufferCount(), StreamBufferPool::BUFFER_POOL_SIZE + 1);
}

}  // namespace
