#include "zelua/update/BundleRebuild.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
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

Rebuilt Failed(const std::string& to, std::string why) {
    std::remove(to.c_str());
    Rebuilt r;
    r.error = std::move(why);
    return r;
}

// The smallest window log that covers `bytes`, so a frame may reach back over the whole reference and
// output but never make the decoder keep more than that.
unsigned WindowLogFor(std::uint64_t bytes) {
    const unsigned log = static_cast<unsigned>(std::bit_width(std::max<std::uint64_t>(bytes, 1) - 1));
    return std::clamp<unsigned>(log, 10u, sizeof(size_t) == 8 ? 31u : 30u);
}

Rebuilt Decode(std::span<const std::uint8_t> reference, const std::string& from, const std::string& to,
               std::uint64_t maxSize) {
    File in(std::fopen(from.c_str(), "rbe"));
    if (!in) return Failed(to, "cannot read \"" + from + "\": " + std::strerror(errno));
    std::vector<std::uint8_t> inBuf(ZSTD_DStreamInSize());
    size_t got = std::fread(inBuf.data(), 1, inBuf.size(), in.get());
    if (got < 4 || !IsZstdFrame({inBuf.data(), got})) return Failed(to, "not a zstd frame");
    const unsigned long long declared = ZSTD_getFrameContentSize(inBuf.data(), got);
    if (declared == ZSTD_CONTENTSIZE_ERROR) return Failed(to, "damaged frame header");
    if (declared == ZSTD_CONTENTSIZE_UNKNOWN) return Failed(to, "the frame does not declare its size");
    if (declared > maxSize)
        return Failed(to, "the frame declares " + std::to_string(declared) + " bytes, more than the " +
                              std::to_string(maxSize) + " allowed");

    std::unique_ptr<ZSTD_DCtx, DCtxFree> dctx(ZSTD_createDCtx());
    if (!dctx) return Failed(to, "out of memory");
    // A patch may reach back over its whole base; a whole bundle keeps the library's default limit.
    const unsigned windowLog = reference.empty() ? std::min(WindowLogFor(declared), 27u)
                                                 : WindowLogFor(declared + reference.size());
    ZSTD_DCtx_setParameter(dctx.get(), ZSTD_d_windowLogMax, static_cast<int>(windowLog));
    if (!reference.empty()) {
        const size_t rc = ZSTD_DCtx_refPrefix(dctx.get(), reference.data(), reference.size());
        if (ZSTD_isError(rc)) return Failed(to, std::string("patch base refused: ") + ZSTD_getErrorName(rc));
    }

    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return Failed(to, "cannot write \"" + to + "\": " + std::strerror(errno));
    struct FdCloser {
        int fd;
        ~FdCloser() {
            if (fd >= 0) ::close(fd);
        }
    } out{fd};
    vanto::crypto::Sha256Stream sha;
    std::vector<std::uint8_t> outBuf(ZSTD_DStreamOutSize());
    std::uint64_t written = 0;
    size_t last = 1;  // 0 once a frame is complete
    while (true) {
        ZSTD_inBuffer input{inBuf.data(), got, 0};
        while (input.pos < input.size) {
            if (last == 0) return Failed(to, "bytes after the end of the frame");
            ZSTD_outBuffer output{outBuf.data(), outBuf.size(), 0};
            last = ZSTD_decompressStream(dctx.get(), &output, &input);
            if (ZSTD_isError(last)) return Failed(to, std::string("damaged frame: ") + ZSTD_getErrorName(last));
            if (output.pos > declared - written) return Failed(to, "the frame holds more than it declares");
            sha.Update({outBuf.data(), output.pos});
            for (size_t done = 0; done < output.pos;) {
                const ssize_t n = ::write(fd, outBuf.data() + done, output.pos - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) return Failed(to, "cannot write \"" + to + "\": " + std::strerror(errno));
                done += static_cast<size_t>(n);
            }
            written += output.pos;
        }
        if (std::ferror(in.get())) return Failed(to, "cannot read \"" + from + "\"");
        if (std::feof(in.get())) break;
        got = std::fread(inBuf.data(), 1, inBuf.size(), in.get());
    }
    // Output still buffered in the decoder once the input has run out.
    while (last != 0) {
        ZSTD_inBuffer input{nullptr, 0, 0};
        ZSTD_outBuffer output{outBuf.data(), outBuf.size(), 0};
        last = ZSTD_decompressStream(dctx.get(), &output, &input);
        if (ZSTD_isError(last)) return Failed(to, std::string("damaged frame: ") + ZSTD_getErrorName(last));
        if (output.pos == 0) return Failed(to, "the frame is cut short");
        if (output.pos > declared - written) return Failed(to, "the frame holds more than it declares");
        sha.Update({outBuf.data(), output.pos});
        if (::write(fd, outBuf.data(), output.pos) != static_cast<ssize_t>(output.pos))
            return Failed(to, "cannot write \"" + to + "\"");
        written += output.pos;
    }
    if (written != declared) return Failed(to, "the frame holds less than it declares");
    if (::close(out.fd) != 0) {
        out.fd = -1;
        return Failed(to, "cannot write \"" + to + "\": " + std::strerror(errno));
    }
    out.fd = -1;
    Rebuilt r;
    const auto digest = sha.Final();
    std::copy_n(digest.begin(), r.hash.bytes.size(), r.hash.bytes.begin());
    r.size = written;
    return r;
}

}  // namespace

bool IsZstdFrame(std::span<const std::uint8_t> head) {
    return head.size() >= 4 && std::equal(head.begin(), head.begin() + 4, kZstdMagic);
}

Rebuilt Decompress(const std::string& from, const std::string& to, std::uint64_t maxSize) {
    return Decode({}, from, to, maxSize);
}

Rebuilt ApplyPatch(std::span<const std::uint8_t> base, const std::string& patchFile, const std::string& to,
                   std::uint64_t maxSize) {
    if (base.empty()) return Failed(to, "empty patch base");
    return Decode(base, patchFile, to, maxSize);
}

}  // namespace zelua::update
