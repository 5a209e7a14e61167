/*
 * Streams a zstd frame from one file into another and hashes the plain bytes on the way, either
 * alone or against a reference held in memory. Both public entry points end in Decode, which
 * checks the frame header, sets up the decoder, opens the output and then pumps the body into a
 * Sink. The helpers return an optional error text, where nullopt means success, and Decode turns
 * the first error into a failed result. Calls share no mutable state, so rebuilds with different
 * outputs can run on separate threads.
 */
#include "zelua/update/BundleRebuild.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <zstd.h>

#include "vanto/crypto/Crypto.h"

namespace zelua::update {

namespace {

constexpr std::uint8_t kZstdMagic[4] = {0x28, 0xB5, 0x2F, 0xFD};

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct DCtxFree {
    void operator()(ZSTD_DCtx* c) const { ZSTD_freeDCtx(c); }
};

// Also runs before the output has been opened, so a file an earlier run left at `to` goes too. The
// result of the removal is ignored because there may be nothing to remove.
Rebuilt Failed(const std::string& to, std::string why) {
    std::remove(to.c_str());
    Rebuilt r;
    r.error = std::move(why);
    return r;
}

// The smallest window log that covers `bytes`, so a frame may reach back over the whole reference and
// output but never make the decoder keep more than that.
unsigned WindowLogFor(std::uint64_t bytes) {
    // Rounds log2 up: 1,000,000 bytes give bit_width(999,999) = 20, a window of 1,048,576. The max
    // keeps 0 from wrapping when 1 is subtracted.
    const unsigned log = static_cast<unsigned>(std::bit_width(std::max<std::uint64_t>(bytes, 1) - 1));
    // These are the limits zstd accepts for the parameter, the upper one depending on the pointer
    // size.
    return std::clamp<unsigned>(log, 10u, sizeof(size_t) == 8 ? 31u : 30u);
}

// What a frame may declare: at most `max`, or exactly `max` when the size is known beforehand.
struct SizeBound {
    std::uint64_t max;
    bool exact;
};

// Covers the early returns; Decode takes the descriptor out before closing it itself, so it is
// closed once.
struct FdCloser {
    int fd = -1;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

// The first piece of the body, read and checked: a frame that declares an acceptable size.
struct FrameStart {
    File in;
    // Pump decodes this first piece before reading on, so the file is not rewound.
    std::vector<std::uint8_t> buf;
    size_t got = 0;
    std::uint64_t declared = 0;
};

std::optional<std::string> OpenFrame(const std::string& from, SizeBound bound, FrameStart& f) {
    f.in.reset(std::fopen(from.c_str(), "rbe"));
    if (!f.in) return "cannot read \"" + from + "\": " + std::strerror(errno);
    f.buf.resize(ZSTD_DStreamInSize());
    f.got = std::fread(f.buf.data(), 1, f.buf.size(), f.in.get());
    if (f.got < 4 || !IsZstdFrame({f.buf.data(), f.got})) return "not a zstd frame";
    const unsigned long long declared = ZSTD_getFrameContentSize(f.buf.data(), f.got);
    // Both special values are huge unsigned numbers, so they are handled before the comparisons
    // below could report them as byte counts.
    if (declared == ZSTD_CONTENTSIZE_ERROR) return "damaged frame header";
    if (declared == ZSTD_CONTENTSIZE_UNKNOWN) return "the frame does not declare its size";
    if (bound.exact && declared != bound.max)
        return "the frame declares " + std::to_string(declared) + " bytes, not the " + std::to_string(bound.max) +
               " the patch index gives";
    if (declared > bound.max)
        return "the frame declares " + std::to_string(declared) + " bytes, more than the " +
               std::to_string(bound.max) + " allowed";
    f.declared = declared;
    return std::nullopt;
}

using DCtx = std::unique_ptr<ZSTD_DCtx, DCtxFree>;

std::optional<std::string> MakeDecoder(std::span<const std::uint8_t> reference, std::uint64_t declared, DCtx& dctx) {
    dctx.reset(ZSTD_createDCtx());
    if (!dctx) return "out of memory";
    // A patch may reach back over its whole base; a whole bundle keeps the library's default limit.
    const unsigned windowLog = reference.empty() ? std::min(WindowLogFor(declared), 27u)
                                                 : WindowLogFor(declared + reference.size());
    // A 100 MiB bundle on a 100 MiB base gets log 28 (256 MiB); a 300 MiB bundle without a base is
    // held to 27 (128 MiB).
    ZSTD_DCtx_setParameter(dctx.get(), ZSTD_d_windowLogMax, static_cast<int>(windowLog));
    if (reference.empty()) return std::nullopt;
    // The decoder refers to the base without copying it, so those bytes must stay alive and
    // unchanged until decoding ends.
    const size_t rc = ZSTD_DCtx_refPrefix(dctx.get(), reference.data(), reference.size());
    if (ZSTD_isError(rc)) return std::string("patch base refused: ") + ZSTD_getErrorName(rc);
    return std::nullopt;
}

// Where decoded bytes go: the output file and its hash, never past the declared size.
struct Sink {
    int fd;
    const std::string& to;
    std::uint64_t declared;
    vanto::crypto::Sha256Stream sha;
    std::uint64_t written = 0;

    std::optional<std::string> Put(const std::uint8_t* data, size_t n) {
        // `written` never exceeds `declared`, so the subtraction cannot wrap. With 10 declared and
        // 8 written, a piece of 3 is refused before it reaches the hash or the file.
        if (n > declared - written) return "the frame holds more than it declares";
        sha.Update({data, n});
        for (size_t done = 0; done < n;) {
            // A write may take only part of the data, so the loop goes on from `done`.
            const ssize_t w = ::write(fd, data + done, n - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return "cannot write \"" + to + "\": " + std::strerror(errno);
            done += static_cast<size_t>(w);
        }
        written += n;
        return std::nullopt;
    }
};

// Feeds the whole body through the decoder, then takes out what it still holds.
std::optional<std::string> Pump(FrameStart& f, ZSTD_DCtx* dctx, Sink& sink, const std::string& from) {
    std::vector<std::uint8_t> outBuf(ZSTD_DStreamOutSize());
    size_t last = 1;  // 0 once a frame is complete
    while (true) {
        ZSTD_inBuffer input{f.buf.data(), f.got, 0};
        while (input.pos < input.size) {
            // Checked before decoding, since the decoder would otherwise start on a second frame.
            if (last == 0) return "bytes after the end of the frame";
            ZSTD_outBuffer output{outBuf.data(), outBuf.size(), 0};
            last = ZSTD_decompressStream(dctx, &output, &input);
            if (ZSTD_isError(last)) return std::string("damaged frame: ") + ZSTD_getErrorName(last);
            if (auto e = sink.Put(outBuf.data(), output.pos)) return e;
        }
        if (std::ferror(f.in.get())) return "cannot read \"" + from + "\"";
        if (std::feof(f.in.get())) break;
        f.got = std::fread(f.buf.data(), 1, f.buf.size(), f.in.get());
    }
    // The input is used up, but the decoder may hold output that did not fit the buffer. If it
    // yields nothing and still wants more, the file ended early.
    while (last != 0) {
        ZSTD_inBuffer input{nullptr, 0, 0};
        ZSTD_outBuffer output{outBuf.data(), outBuf.size(), 0};
        last = ZSTD_decompressStream(dctx, &output, &input);
        if (ZSTD_isError(last)) return std::string("damaged frame: ") + ZSTD_getErrorName(last);
        if (output.pos == 0) return "the frame is cut short";
        if (auto e = sink.Put(outBuf.data(), output.pos)) return e;
    }
    if (sink.written != sink.declared) return "the frame holds less than it declares";
    return std::nullopt;
}

Rebuilt Decode(std::span<const std::uint8_t> reference, const std::string& from, const std::string& to,
               SizeBound bound) {
    FrameStart frame;
    if (auto e = OpenFrame(from, bound, frame)) return Failed(to, *e);
    DCtx dctx;
    if (auto e = MakeDecoder(reference, frame.declared, dctx)) return Failed(to, *e);
    FdCloser out{::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
    if (out.fd < 0) return Failed(to, "cannot write \"" + to + "\": " + std::strerror(errno));
    Sink sink{out.fd, to, frame.declared, {}};
    if (auto e = Pump(frame, dctx.get(), sink, from)) return Failed(to, *e);
    // Taken from the guard so that the result of close can be checked: a write error may show only
    // there.
    const int fd = std::exchange(out.fd, -1);
    if (::close(fd) != 0) return Failed(to, "cannot write \"" + to + "\": " + std::strerror(errno));
    Rebuilt r;
    const auto digest = sink.sha.Final();
    // Keeps the leading bytes of the SHA-256 digest, as StoredBundleHash does for files already
    // stored.
    std::copy_n(digest.begin(), r.hash.bytes.size(), r.hash.bytes.begin());
    r.size = sink.written;
    return r;
}

}  // namespace

bool IsZstdFrame(std::span<const std::uint8_t> head) {
    return head.size() >= 4 && std::equal(head.begin(), head.begin() + 4, kZstdMagic);
}

// The size is only a ceiling here, so a smaller declared size is accepted.
Rebuilt Decompress(const std::string& from, const std::string& to, std::uint64_t maxSize) {
    return Decode({}, from, to, {maxSize, false});
}

Rebuilt ApplyPatch(std::span<const std::uint8_t> base, const std::string& patchFile, const std::string& to,
                   std::uint64_t plainSize) {
    // Decode takes an empty reference to mean a whole bundle, so it must not get that far.
    if (base.empty()) return Failed(to, "empty patch base");
    // An exact bound replaces the general ceiling, so the ceiling is applied to the expected size
    // first.
    if (plainSize > kMaxRebuiltBundleBytes)
        return Failed(to, "the patch index gives " + std::to_string(plainSize) + " bytes, more than the " +
                              std::to_string(kMaxRebuiltBundleBytes) + " allowed");
    return Decode(base, patchFile, to, {plainSize, true});
}

}  // namespace zelua::update
