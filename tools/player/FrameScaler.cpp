#include "player/FrameScaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZELUA_SCALER_X86 1
#define ZELUA_WIDE __attribute__((target("avx2")))
#endif

namespace zelua::player {

namespace {

// The plain code is the reference: the vector code below computes the same formulas, byte for byte.

inline uint8_t Average(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a + b + 1) >> 1);
}
// With both weights 32 this is Average: rows are averaged with it too.
inline uint8_t Mix(uint8_t a, uint8_t b, int w0, int w1) {
    return static_cast<uint8_t>((a * w0 + b * w1 + 32) >> 6);
}

// The 2x2 boxes of rows `a` and `b`: each row pair averaged first, then each pixel pair. Given the
// same row twice, it halves that row.
void BoxRowPlain(const uint8_t* a, const uint8_t* b, uint8_t* out, int from, int outWidth) {
    for (int i = from; i < outWidth; ++i)
        for (int c = 0; c < 4; ++c)
            out[i * 4 + c] =
                Average(Average(a[i * 8 + c], b[i * 8 + c]), Average(a[i * 8 + 4 + c], b[i * 8 + 4 + c]));
}

void MixRowsPlain(const uint8_t* a, const uint8_t* b, int w1, uint8_t* out, size_t from, size_t bytes) {
    for (size_t i = from; i < bytes; ++i) out[i] = Mix(a[i], b[i], 64 - w1, w1);
}

#ifdef ZELUA_SCALER_X86

// 256-bit packs and shuffles work within each 128-bit half, so results that cross the halves are put
// back in order with one permute.
//
// The source rows are read once each, far from the caches: the rows of the next call (`ahead` bytes
// on, 0 for none) are asked for meanwhile.

ZELUA_WIDE void BoxRowWide(const uint8_t* a, const uint8_t* b, uint8_t* out, int outWidth, ptrdiff_t ahead) {
    int i = 0;
    for (; i + 8 <= outWidth; i += 8) {
        const size_t at = static_cast<size_t>(i) * 8;
        _mm_prefetch(reinterpret_cast<const char*>(a + ahead + at), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(b + ahead + at), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(a + ahead + at + 32), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(b + ahead + at + 32), _MM_HINT_T0);
        __m256i lo = _mm256_avg_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + at)),
                                     _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + at)));
        __m256i hi = _mm256_avg_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + at + 32)),
                                     _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + at + 32)));
        __m256 l = _mm256_castsi256_ps(lo), h = _mm256_castsi256_ps(hi);
        __m256i even = _mm256_castps_si256(_mm256_shuffle_ps(l, h, _MM_SHUFFLE(2, 0, 2, 0)));
        __m256i odd = _mm256_castps_si256(_mm256_shuffle_ps(l, h, _MM_SHUFFLE(3, 1, 3, 1)));
        __m256i box = _mm256_permute4x64_epi64(_mm256_avg_epu8(even, odd), _MM_SHUFFLE(3, 1, 2, 0));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i * 4), box);
    }
    BoxRowPlain(a, b, out, i, outWidth);
}

ZELUA_WIDE void MixRowsWide(const uint8_t* a, const uint8_t* b, int w1, uint8_t* out, size_t bytes) {
    const __m256i weights = _mm256_set1_epi16(static_cast<short>((w1 << 8) | (64 - w1)));
    const __m256i half = _mm256_set1_epi16(32);
    size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        __m256i lo = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(x, y), weights);
        __m256i hi = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(x, y), weights);
        lo = _mm256_srli_epi16(_mm256_add_epi16(lo, half), 6);
        hi = _mm256_srli_epi16(_mm256_add_epi16(hi, half), 6);
        // Unpacking and packing within each half undo each other: the bytes stay in order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
    }
    MixRowsPlain(a, b, w1, out, i, bytes);
}

// Four destination pixels: each one's two neighbours loaded together, their channels paired up (and
// put in the destination's order) so that one multiply-add mixes each pair.
ZELUA_WIDE inline __m256i MixQuadWide(const uint8_t* line, const int* index, const uint8_t* weights, int x,
                                      __m256i order) {
    auto pair = [&](int at) {
        return _mm_unpacklo_epi64(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + index[at] * 4)),
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + index[at + 1] * 4)));
    };
    __m256i p = _mm256_inserti128_si256(_mm256_castsi128_si256(pair(x)), pair(x + 2), 1);
    __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + x * 8));
    __m256i s = _mm256_maddubs_epi16(_mm256_shuffle_epi8(p, order), w);
    return _mm256_srli_epi16(_mm256_add_epi16(s, _mm256_set1_epi16(32)), 6);
}

// Eight destination pixels at a time; the pixels it did, a multiple of eight.
ZELUA_WIDE int ScaleRowWide(const uint8_t* line, const int* index, const uint8_t* weights, int width,
                            bool bgra, uint8_t* out) {
    const __m256i order = bgra ? _mm256_setr_epi8(2, 6, 1, 5, 0, 4, 3, 7, 10, 14, 9, 13, 8, 12, 11, 15, 2, 6,
                                                  1, 5, 0, 4, 3, 7, 10, 14, 9, 13, 8, 12, 11, 15)
                               : _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4,
                                                  1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        __m256i mixed = _mm256_packus_epi16(MixQuadWide(line, index, weights, x, order),
                                            MixQuadWide(line, index, weights, x + 4, order));
        mixed = _mm256_permute4x64_epi64(mixed, _MM_SHUFFLE(3, 1, 2, 0));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x * 4), _mm256_or_si256(mixed, opaque));
    }
    return x;
}

#endif

// Where destination pixel `i` of `count` samples a picture of `levelSize` pixels, each of which
// stands for `span` source pixels of the `sourceSize` the destination spans.
auto Sample(int i, int count, int sourceSize, int span, int levelSize) {
    struct {
        int index, weight;
    } tap{0, 0};
    if (levelSize < 2) return tap;
    const double at = (i + 0.5) * sourceSize / count / span - 0.5;
    if (at <= 0) return tap;
    int index = static_cast<int>(at);
    int weight = static_cast<int>(std::lround((at - index) * 64));
    if (weight == 64) {
        ++index;
        weight = 0;
    }
    if (index >= levelSize - 1) {
        index = levelSize - 2;
        weight = 64;
    }
    tap.index = index;
    tap.weight = weight;
    return tap;
}

}  // namespace

bool FrameScaler::Supported(Code code) {
#ifdef ZELUA_SCALER_X86
    if (code == Code::Avx2) return __builtin_cpu_supports("avx2");
#endif
    return code == Code::Plain;
}

FrameScaler::Code FrameScaler::Fastest() {
    return Supported(Code::Avx2) ? Code::Avx2 : Code::Plain;
}

void FrameScaler::Configure(int srcWidth, int srcHeight, int dstWidth, int dstHeight, Order order) {
    if (srcWidth == srcW_ && srcHeight == srcH_ && dstWidth == dstW_ && dstHeight == dstH_ && order == order_)
        return;
    srcW_ = std::max(0, srcWidth);
    srcH_ = std::max(0, srcHeight);
    dstW_ = std::max(0, dstWidth);
    dstH_ = std::max(0, dstHeight);
    order_ = order;
    halveX_ = halveY_ = 0;
    while (dstW_ > 0 && (srcW_ >> halveX_) >= 2 * dstW_) ++halveX_;
    while (dstH_ > 0 && (srcH_ >> halveY_) >= 2 * dstH_) ++halveY_;
    levelW_ = srcW_ >> halveX_;
    levelH_ = srcH_ >> halveY_;

    columnIndex_.resize(dstW_);
    columnWeights_.resize(static_cast<size_t>(dstW_) * 8);
    for (int x = 0; x < dstW_; ++x) {
        auto tap = Sample(x, dstW_, srcW_, 1 << halveX_, levelW_);
        columnIndex_[x] = tap.index;
        for (int c = 0; c < 4; ++c) {
            columnWeights_[x * 8 + c * 2] = static_cast<uint8_t>(64 - tap.weight);
            columnWeights_[x * 8 + c * 2 + 1] = static_cast<uint8_t>(tap.weight);
        }
    }
    rows_.resize(dstH_);
    for (int y = 0; y < dstH_; ++y) {
        auto tap = Sample(y, dstH_, srcH_, 1 << halveY_, levelH_);
        rows_[y] = {tap.index, tap.weight};
    }
    // One pixel past the end of a kept row repeats its last, for the neighbour of a 1-pixel picture.
    const size_t levelBytes = (static_cast<size_t>(levelW_) + 1) * 4;
    for (auto& row : level_) row.assign(levelBytes, 0);
    blend_.assign(levelBytes, 0);
    for (int k = 0; k < 2; ++k) halves_[k].assign(static_cast<size_t>(srcW_ / 2 + 1) * 4, 0);
    averages_.assign(static_cast<size_t>(2 * halveY_), std::vector<uint8_t>(static_cast<size_t>(srcW_) * 4));
}

void FrameScaler::BoxRow(const uint8_t* a, const uint8_t* b, uint8_t* out, int outWidth,
                         ptrdiff_t ahead) const {
#ifdef ZELUA_SCALER_X86
    if (code_ == Code::Avx2) return BoxRowWide(a, b, out, outWidth, ahead);
#endif
    BoxRowPlain(a, b, out, 0, outWidth);
}

void FrameScaler::MixRows(const uint8_t* a, const uint8_t* b, int w1, uint8_t* out, size_t bytes) const {
#ifdef ZELUA_SCALER_X86
    if (code_ == Code::Avx2) return MixRowsWide(a, b, w1, out, bytes);
#endif
    MixRowsPlain(a, b, w1, out, 0, bytes);
}

const uint8_t* FrameScaler::VerticalAverage(int depth, int row, int slot) {
    if (depth == 0) return src_ + static_cast<size_t>(row) * srcPitch_;
    const uint8_t* a = VerticalAverage(depth - 1, 2 * row, 0);
    const uint8_t* b = VerticalAverage(depth - 1, 2 * row + 1, 1);
    uint8_t* out = averages_[(depth - 1) * 2 + slot].data();
    MixRows(a, b, 32, out, static_cast<size_t>(srcW_) * 4);
    return out;
}

// Row `row` of the reduced picture. Without reductions that is the frame's own row, read in place.
const uint8_t* FrameScaler::LevelRow(int row) {
    if (halveX_ == 0 && halveY_ == 0 && levelW_ >= 2) return src_ + static_cast<size_t>(row) * srcPitch_;
    for (int k = 0; k < 2; ++k)
        if (slotRow_[k] == row) {
            lastSlot_ = k;
            return level_[k].data();
        }
    // Into the slot not holding the row returned last, which the caller may still be reading.
    const int slot = 1 - lastSlot_;
    uint8_t* level = level_[slot].data();
    const uint8_t* in = nullptr;
    int width = srcW_, k = 0;
    if (halveX_ > 0 && halveY_ > 0) {
        // The last vertical and first horizontal halving in one pass, the usual case.
        const uint8_t* a = VerticalAverage(halveY_ - 1, 2 * row, 0);
        const uint8_t* b = VerticalAverage(halveY_ - 1, 2 * row + 1, 1);
        uint8_t* out = halveX_ == 1 ? level : halves_[0].data();
        // The next pair of source rows, where there is one, is fetched meanwhile.
        const bool next = halveY_ == 1 && 2 * row + 3 < srcH_;
        BoxRow(a, b, out, width / 2, next ? static_cast<ptrdiff_t>(2 * srcPitch_) : 0);
        in = out;
        width /= 2;
        k = 1;
    } else {
        in = VerticalAverage(halveY_, row, 0);
    }
    for (; k < halveX_; ++k) {
        uint8_t* out = k == halveX_ - 1 ? level : halves_[k & 1].data();
        BoxRow(in, in, out, width / 2, 0);
        in = out;
        width /= 2;
    }
    if (halveX_ == 0) std::memcpy(level, in, static_cast<size_t>(levelW_) * 4);
    if (levelW_ > 0) std::memcpy(level + levelW_ * 4, level + (levelW_ - 1) * 4, 4);
    slotRow_[slot] = row;
    lastSlot_ = slot;
    return level;
}

void FrameScaler::ScaleRow(const uint8_t* line, uint8_t* out) const {
    const bool bgra = order_ == Order::BGRA;
    int x = 0;
#ifdef ZELUA_SCALER_X86
    if (code_ == Code::Avx2) {
        x = ScaleRowWide(line, columnIndex_.data(), columnWeights_.data(), dstW_, bgra, out);
        // The last few pixels as the last eight again: the overlap is written with the same bytes.
        if (x < dstW_ && dstW_ >= 8) {
            const int last = dstW_ - 8;
            ScaleRowWide(line, columnIndex_.data() + last, columnWeights_.data() + last * 8, 8, bgra, out + last * 4);
            x = dstW_;
        }
    }
#endif
    for (; x < dstW_; ++x) {
        const uint8_t* p = line + columnIndex_[x] * 4;
        const int w1 = columnWeights_[x * 8 + 1], w0 = 64 - w1;
        uint8_t* o = out + x * 4;
        o[0] = Mix(p[bgra ? 2 : 0], p[bgra ? 6 : 4], w0, w1);
        o[1] = Mix(p[1], p[5], w0, w1);
        o[2] = Mix(p[bgra ? 0 : 2], p[bgra ? 4 : 6], w0, w1);
        o[3] = 255;
    }
}

void FrameScaler::Scale(const uint8_t* src, size_t srcPitch, uint8_t* dst, size_t dstPitch, int y0, int y1) {
    if (levelW_ <= 0 || levelH_ <= 0) return;
    src_ = src;
    srcPitch_ = srcPitch;
    // The frame may have changed since the last call: nothing kept from it is reused.
    slotRow_[0] = slotRow_[1] = -1;
    const size_t bytes = static_cast<size_t>(levelW_) * 4;
    for (int y = std::max(0, y0); y < std::min(y1, dstH_); ++y) {
        const Tap tap = rows_[y];
        const uint8_t* line = LevelRow(tap.weight == 64 ? tap.index + 1 : tap.index);
        if (tap.weight != 0 && tap.weight != 64) {
            const uint8_t* next = LevelRow(tap.index + 1);
            MixRows(line, next, tap.weight, blend_.data(), bytes);
            std::memcpy(blend_.data() + bytes, blend_.data() + bytes - 4, 4);
            line = blend_.data();
        }
        ScaleRow(line, dst + static_cast<size_t>(y) * dstPitch);
    }
}

}  // namespace zelua::player
