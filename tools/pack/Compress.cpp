/*
 * Packs bundles into zstd frames, whole or as patches against an older bundle, and unpacks them
 * again. Whole files are streamed through fixed buffers, while patches and the two readers hold
 * their data in memory. Scrambling is an XOR laid over the stored form: it is undone before
 * compression and laid again over the compressed bytes, and the readers take it off before they
 * decode. Errors leave through Fail.
 */
#include "pack/Compress.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <memory>

#include <zstd.h>

#include "zelua/crypto/AESTool.h"

namespace zelua::pack {

namespace fs = std::filesystem;

namespace {

struct CCtxFree {
    void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
};
using CCtx = std::unique_ptr<ZSTD_CCtx, CCtxFree>;

// `pledged` must be the exact number of bytes fed in later: it is written into the frame header,
// and zstd refuses to end a frame that got more or less. A bundle that changes size while being
// read therefore fails.
CCtx MakeContext(std::uint64_t pledged) {
    CCtx c(ZSTD_createCCtx());
    if (!c) Fail("out of memory for the compressor");
    ZSTD_CCtx_setParameter(c.get(), ZSTD_c_compressionLevel, kBundleCompressionLevel);
    // The checksum closes the frame and is verified by ZSTD_decompress, so a damaged file fails in
    // ReadCompressedBundle.
    ZSTD_CCtx_setParameter(c.get(), ZSTD_c_checksumFlag, 1);
    ZSTD_CCtx_setParameter(c.get(), ZSTD_c_contentSizeFlag, 1);
    // Level 19's own tables for a large input take some 80 MB; these keep the compressor near 20 MB
    // whatever the bundle's size, and cost text bundles little.
    ZSTD_CCtx_setParameter(c.get(), ZSTD_c_windowLog, 22);
    // 2^21 chain and 2^20 hash entries of four bytes take 8 MiB and 4 MiB, beside the 4 MiB
    // window.
    ZSTD_CCtx_setParameter(c.get(), ZSTD_c_chainLog, 21);
    ZSTD_CCtx_setParameter(c.get(), ZSTD_c_hashLog, 20);
    ZSTD_CCtx_setPledgedSrcSize(c.get(), pledged);
    return c;
}

void Check(size_t rc, const std::string& what) {
    if (ZSTD_isError(rc)) Fail(what + ": " + ZSTD_getErrorName(rc));
}

}  // namespace

std::uint64_t CompressBundleFile(const fs::path& plainFile, std::optional<std::uint8_t> xorKey, const fs::path& out) {
    std::error_code ec;
    const std::uint64_t size = fs::file_size(plainFile, ec);
    if (ec) Fail("cannot read \"" + plainFile.string() + "\": " + ec.message());
    std::ifstream in(plainFile, std::ios::binary);
    if (!in) Fail("cannot read \"" + plainFile.string() + "\"");
    PendingFile tmp(out.parent_path());
    std::ofstream o(tmp.path(), std::ios::binary | std::ios::trunc);
    if (!o) Fail("cannot write \"" + out.string() + "\"");
    CCtx c = MakeContext(size);
    std::vector<std::uint8_t> inBuf(ZSTD_CStreamInSize()), outBuf(ZSTD_CStreamOutSize());
    std::uint64_t written = 0;
    // Takes `xorKey` by reference, so a reset in the loop below also turns off scrambling here.
    // Pieces are XORed with no offset passed.
    auto emit = [&](size_t n) {
        std::span<std::uint8_t> piece(outBuf.data(), n);
        if (xorKey) crypto::AESTool::XorInPlace(piece, *xorKey);
        o.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(n));
        written += n;
    };
    // Plain or scrambled is decided once, on the first piece: a plain file clears `xorKey`, and
    // then neither input nor output is XORed.
    bool first = true;
    while (true) {
        in.read(reinterpret_cast<char*>(inBuf.data()), static_cast<std::streamsize>(inBuf.size()));
        const size_t got = static_cast<size_t>(in.gcount());
        if (in.bad()) Fail("cannot read \"" + plainFile.string() + "\"");
        std::span<std::uint8_t> piece(inBuf.data(), got);
        // Scrambled files are told by their first bytes, exactly as the client tells them.
        if (first && xorKey && got > 0 && crypto::AESTool::IsPlain(piece)) xorKey.reset();
        if (xorKey) crypto::AESTool::XorInPlace(piece, *xorKey);
        first = false;
        // A short read is the end. A file that fills the last buffer exactly gets one more round
        // with 0 bytes, which ends the frame; an empty file also yields a valid frame.
        const bool last = got < inBuf.size();
        ZSTD_inBuffer input{inBuf.data(), got, 0};
        size_t remaining;
        // Before the end it is enough that the input is used up; at the end zstd must report 0
        // bytes left to flush.
        do {
            ZSTD_outBuffer output{outBuf.data(), outBuf.size(), 0};
            remaining = ZSTD_compressStream2(c.get(), &output, &input, last ? ZSTD_e_end : ZSTD_e_continue);
            Check(remaining, "cannot compress \"" + plainFile.string() + "\"");
            emit(output.pos);
        } while (last ? remaining != 0 : input.pos < input.size);
        if (last) break;
    }
    // Closing flushes the stream, so a late write error shows before the rename.
    o.close();
    if (!o) Fail("cannot write \"" + out.string() + "\"");
    tmp.MoveTo(out);
    return written;
}

Bytes MakePatch(std::span<const std::uint8_t> base, std::span<const std::uint8_t> target) {
    CCtx c = MakeContext(target.size());
    // The reference is reached through long-distance matching over a window that spans it whole.
    const unsigned windowLog = std::clamp<unsigned>(
        static_cast<unsigned>(std::bit_width(std::max<std::uint64_t>(base.size() + target.size(), 1) - 1)),
        10u, 30u);
    // Replaces the 22 from MakeContext. Two bundles of 3,000,000 bytes give bit_width(5,999,999) =
    // 23, a window of 8 MiB.
    Check(ZSTD_CCtx_setParameter(c.get(), ZSTD_c_windowLog, static_cast<int>(windowLog)), "patch window");
    Check(ZSTD_CCtx_setParameter(c.get(), ZSTD_c_enableLongDistanceMatching, 1), "patch matching");
    // The base is referenced, not copied, and must stay alive until ZSTD_compress2 returns.
    // Decoding needs the same base bytes.
    Check(ZSTD_CCtx_refPrefix(c.get(), base.data(), base.size()), "patch base");
    Bytes out(ZSTD_compressBound(target.size()));
    const size_t n = ZSTD_compress2(c.get(), out.data(), out.size(), target.data(), target.size());
    Check(n, "cannot make a patch");
    out.resize(n);
    return out;
}

Bytes ReadCompressedBundle(const fs::path& file, std::optional<std::uint8_t> xorKey) {
    Bytes b = ReadBytes(file);
    constexpr std::uint8_t kMagic[4] = {0x28, 0xB5, 0x2F, 0xFD};
    const auto isFrame = [&] { return b.size() >= 4 && std::equal(kMagic, kMagic + 4, b.begin()); };
    // A bare frame is taken as it is even with a key set; otherwise the XOR is undone and the
    // magic tested again, which catches a wrong key.
    if (xorKey && !isFrame()) crypto::AESTool::XorInPlace(b, *xorKey);
    if (!isFrame()) Fail("\"" + file.string() + "\" is not a compressed bundle");
    const unsigned long long size = ZSTD_getFrameContentSize(b.data(), b.size());
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN)
        Fail("\"" + file.string() + "\" does not declare its size");
    Bytes plain(size);
    const size_t n = ZSTD_decompress(plain.data(), plain.size(), b.data(), b.size());
    Check(n, "cannot decompress \"" + file.string() + "\"");
    if (n != size) Fail("\"" + file.string() + "\" holds less than it declares");
    return plain;
}

Bytes ReadPlainBundle(const fs::path& file, std::optional<std::uint8_t> xorKey) {
    Bytes b = ReadBytes(file);
    if (xorKey && !crypto::AESTool::IsPlain(b)) crypto::AESTool::XorInPlace(b, *xorKey);
    return b;
}

}  // namespace zelua::pack
