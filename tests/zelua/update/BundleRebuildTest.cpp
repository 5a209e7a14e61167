// Rebuilding plain bundles from what travels: compressed frames and patches, and every way such a body
// can be wrong. A refused body leaves no output file.
#include <gtest/gtest.h>
#include <zstd.h>

#include <filesystem>
#include <fstream>

#include "pack/Compress.h"
#include "support/EngineFixture.h"
#include "zelua/update/BundleRebuild.h"

namespace {

namespace fs = std::filesystem;
using zelua::pack::Bytes;
using zelua::update::Rebuilt;

// The row numbers keep lines distinct, and tags of equal length give rows of equal length, so an
// "old" row and the same "new" row differ only in the tag.
Bytes Text(int lines, const std::string& tag) {
    std::string t;
    for (int i = 0; i < lines; ++i) t += "row " + std::to_string(i) + " " + tag + " of the data table\n";
    return Bytes(t.begin(), t.end());
}

void Write(const std::string& path, const Bytes& b) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete for whoever reads it next.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(b.data()), b.size());
}

Bytes Read(const std::string& path) {
    // A file that cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes Compress(const Bytes& plain) {
    // The bound covers the worst case, so the output always has room; the resize then cuts it to
    // the frame's real length. The one-shot call also records the content size in the frame,
    // unlike CompressUnsized.
    Bytes out(ZSTD_compressBound(plain.size()));
    out.resize(ZSTD_compress(out.data(), out.size(), plain.data(), plain.size(), 3));
    return out;
}

// A frame that does not say how large its content is (streamed without a pledged size).
Bytes CompressUnsized(const Bytes& plain) {
    ZSTD_CCtx* c = ZSTD_createCCtx();
    Bytes out(ZSTD_compressBound(plain.size()) + 64);
    ZSTD_inBuffer in{plain.data(), plain.size(), 0};
    ZSTD_outBuffer o{out.data(), out.size(), 0};
    // The input goes in with ZSTD_e_continue first, while the total is still unknown. Passing it
    // all with ZSTD_e_end in the first call would let zstd write the size into the header.
    ZSTD_compressStream2(c, &o, &in, ZSTD_e_continue);
    ZSTD_inBuffer none{nullptr, 0, 0};
    // The call returns how much is left to flush, so zero means that the frame is closed.
    while (ZSTD_compressStream2(c, &o, &none, ZSTD_e_end) != 0) {
    }
    ZSTD_freeCCtx(c);
    out.resize(o.pos);
    return out;
}

class BundleRebuildTest : public ::testing::Test {
  protected:
    // Must stay declared before the two paths, which are built from it: members are initialised in
    // declaration order.
    zelua_test::TempDir dir_;
    std::string in_ = dir_ / "body", out_ = dir_ / "plain";
};

TEST_F(BundleRebuildTest, CompressedBundlesAndPatchesRebuildTheExactBytes) {
    const Bytes base = Text(20000, "old"), target = [&] {
        Bytes t = base;
        const Bytes edit = Text(40, "new");
        // Overwrites 1150 bytes in place near the middle of 628890, so base and target have the
        // same size and share all the rest.
        std::copy(edit.begin(), edit.end(), t.begin() + 300000);
        return t;
    }();

    Write(in_, Compress(target));
    Rebuilt r = zelua::update::Decompress(in_, out_);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(Read(out_), target);
    EXPECT_EQ(r.size, target.size());
    // The hash is that of the rebuilt plain bytes, not of the compressed body, so both routes must
    // give the same one.
    EXPECT_EQ(r.hash, vanto::Hash128::OfBundleFile(target));

    const Bytes patch = zelua::pack::MakePatch(base, target);
    // Requires the patch to be less than a twentieth of the compressed bundle.
    EXPECT_LT(patch.size() * 20, Compress(target).size()) << "the patch reaches back into the base";
    Write(in_, patch);
    r = zelua::update::ApplyPatch(base, in_, out_, target.size());
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(Read(out_), target);
    EXPECT_EQ(r.hash, vanto::Hash128::OfBundleFile(target));
}

TEST_F(BundleRebuildTest, BadBodiesAreRefusedAndLeaveNothing) {
    const Bytes base = Text(3000, "old");
    Bytes target = base;
    target[target.size() / 3] = '#';
    const Bytes whole = Compress(target), patch = zelua::pack::MakePatch(base, target);
    // One row serves both functions: `patch` picks which is called, and `base` matters only to
    // patches. `limit` is an upper bound for Decompress but the exact expected size for
    // ApplyPatch, which is why one byte more or less is refused there.
    struct Case {
        const char* what;
        Bytes body;
        bool patch;
        Bytes base;
        std::uint64_t limit;
        const char* error;  // a part of the reason
    };
    Bytes cut = whole, trailing = whole, flipped = patch, shifted = base;
    shifted.insert(shifted.end(), {'x', 'y', 'z'});  // the base's bytes, not where the patch wants them
    cut.resize(cut.size() / 2);
    trailing.push_back(0);
    // Flips a single bit and keeps the length, so the damage cannot be noticed from the size.
    flipped[flipped.size() / 2] ^= 0x40;
    const Case cases[] = {
        {"not a frame", target, false, {}, zelua::update::kMaxRebuiltBundleBytes, "not a zstd frame"},
        {"cut short", cut, false, {}, zelua::update::kMaxRebuiltBundleBytes, ""},
        {"bytes after the frame", trailing, false, {}, zelua::update::kMaxRebuiltBundleBytes, "after the end"},
        {"no declared size", CompressUnsized(target), false, {}, zelua::update::kMaxRebuiltBundleBytes,
         "does not declare its size"},
        {"larger than allowed", whole, false, {}, target.size() - 1, "more than the"},
        // For a patch the limit is the size the index gives the bundle, which the frame must declare.
        {"patch on another base", patch, true, shifted, target.size(), ""},
        {"damaged patch", flipped, true, base, target.size(), ""},
        {"patch larger than the index says", patch, true, base, target.size() - 1, "not the"},
        {"patch smaller than the index says", patch, true, base, target.size() + 1, "not the"},
        {"index size over the cap", patch, true, base, zelua::update::kMaxRebuiltBundleBytes + 1, "more than the"},
    };
    for (const Case& c : cases) {
        Write(in_, c.body);
        // Without a file already in place, the last check could not show that a refusal also
        // removes old output.
        Write(out_, Bytes{1, 2, 3});  // an earlier file of the name goes too
        const Rebuilt r = c.patch ? zelua::update::ApplyPatch(c.base, in_, out_, c.limit)
                                  : zelua::update::Decompress(in_, out_, c.limit);
        EXPECT_FALSE(r.ok()) << c.what;
        // An empty expected text is found in any string, so those cases only require a refusal,
        // whatever its reason.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
        EXPECT_FALSE(fs::exists(out_)) << c.what;
    }
}

}  // namespace
