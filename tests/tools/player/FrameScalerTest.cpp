// The window's CPU scaler: what a person would notice (a flat colour shifting, fine detail turning
// into moiré, an edge moving, swapped channels) and the vector code's agreement with the plain code.
#include "player/FrameScaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using zelua::player::FrameScaler;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Picture(int w, int h, uint8_t fill = 0)
        : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, fill) {}
    uint8_t* At(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

Picture Scaled(const Picture& src, int w, int h, FrameScaler::Order order, FrameScaler::Code code, int y0 = 0,
               int y1 = -1) {
    FrameScaler scaler;
    EXPECT_TRUE(scaler.Use(code));
    scaler.Configure(src.width, src.height, w, h, order);
    Picture out(w, h, 0xAB);  // rows outside a band keep this
    scaler.Scale(src.rgba.data(), static_cast<size_t>(src.width) * 4, out.rgba.data(),
                 static_cast<size_t>(w) * 4, y0, y1 < 0 ? h : y1);
    return out;
}

std::vector<FrameScaler::Code> VectorCodes() {
    std::vector<FrameScaler::Code> codes;
    for (auto code : {FrameScaler::Code::Avx2})
        if (FrameScaler::Supported(code)) codes.push_back(code);
    return codes;
}

struct Size {
    int srcW, srcH, dstW, dstH;
};
// The usual window, a half-size game, odd sizes, enlarging, several halvings, one pixel, mixed axes.
constexpr Size kSizes[] = {{1080, 2400, 414, 921}, {540, 1200, 414, 921}, {1081, 2403, 270, 600},
                           {100, 50, 333, 171},    {640, 480, 37, 29},    {1, 1, 5, 3},
                           {7, 5, 2, 9},           {37, 3, 36, 3}};

Picture RandomPicture(const Size& s, std::mt19937& random) {
    Picture src(s.srcW, s.srcH);
    for (auto& b : src.rgba) b = static_cast<uint8_t>(random());
    return src;
}

std::string Describe(const Size& s, FrameScaler::Order order) {
    return testing::PrintToString(s.srcW) + "x" + testing::PrintToString(s.srcH) + " to " +
           testing::PrintToString(s.dstW) + "x" + testing::PrintToString(s.dstH) +
           (order == FrameScaler::Order::BGRA ? " BGRA" : " RGBA");
}

TEST(FrameScalerTest, VectorCodeGivesThePlainCodesBytes) {
    if (VectorCodes().empty()) GTEST_SKIP() << "this processor has no vector code to compare";
    std::mt19937 random(7);
    for (const Size& s : kSizes) {
        const Picture src = RandomPicture(s, random);
        for (auto order : {FrameScaler::Order::RGBA, FrameScaler::Order::BGRA}) {
            SCOPED_TRACE(Describe(s, order));
            const Picture plain = Scaled(src, s.dstW, s.dstH, order, FrameScaler::Code::Plain);
            for (auto code : VectorCodes())
                EXPECT_EQ(Scaled(src, s.dstW, s.dstH, order, code).rgba, plain.rgba) << "code " << int(code);
        }
    }
}

// A band of rows alone: the same rows as a whole scale, and nothing else written.
TEST(FrameScalerTest, ABandGivesTheSameRowsAsAWholeScale) {
    std::mt19937 random(7);
    for (const Size& s : kSizes) {
        const Picture src = RandomPicture(s, random);
        for (auto order : {FrameScaler::Order::RGBA, FrameScaler::Order::BGRA}) {
            SCOPED_TRACE(Describe(s, order));
            const Picture plain = Scaled(src, s.dstW, s.dstH, order, FrameScaler::Code::Plain);
            const int y0 = s.dstH / 3, y1 = s.dstH - s.dstH / 4;
            const Picture band = Scaled(src, s.dstW, s.dstH, order, FrameScaler::Fastest(), y0, y1);
            const size_t row = static_cast<size_t>(s.dstW) * 4;
            for (int y = 0; y < s.dstH; ++y) {
                const bool inside = y >= y0 && y < y1;
                std::vector<uint8_t> got(band.rgba.begin() + y * row, band.rgba.begin() + (y + 1) * row);
                std::vector<uint8_t> want = inside ? std::vector<uint8_t>(plain.rgba.begin() + y * row,
                                                                          plain.rgba.begin() + (y + 1) * row)
                                                   : std::vector<uint8_t>(row, 0xAB);
                ASSERT_EQ(got, want) << "row " << y << (inside ? " of the band" : " outside the band");
            }
        }
    }
}

TEST(FrameScalerTest, AFlatColourStaysExactInTheDestinationsChannelOrder) {
    for (const Size& s : {Size{1080, 2400, 414, 921}, Size{90, 160, 300, 533}}) {
        Picture src(s.srcW, s.srcH);
        for (int i = 0; i < s.srcW * s.srcH; ++i) {
            uint8_t* p = src.rgba.data() + i * 4;
            p[0] = 10, p[1] = 120, p[2] = 230, p[3] = 77;
        }
        auto flat = [&](std::vector<uint8_t> pixel) {
            std::vector<uint8_t> all;
            for (int i = 0; i < s.dstW * s.dstH; ++i) all.insert(all.end(), pixel.begin(), pixel.end());
            return all;
        };
        EXPECT_EQ(Scaled(src, s.dstW, s.dstH, FrameScaler::Order::RGBA, FrameScaler::Fastest()).rgba,
                  flat({10, 120, 230, 255}));
        EXPECT_EQ(Scaled(src, s.dstW, s.dstH, FrameScaler::Order::BGRA, FrameScaler::Fastest()).rgba,
                  flat({230, 120, 10, 255}));
    }
}

// One-pixel stripes (text strokes, hairlines) shrunk by 2.6: a point sample shows whole stripes or
// none, in bands; an averaging scaler shows an even grey.
TEST(FrameScalerTest, FineStripesShrinkToAnEvenGreyNotToBands) {
    for (bool columns : {true, false}) {
        Picture src(1080, 2400);
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x) {
                const uint8_t v = ((columns ? x : y) % 2) ? 255 : 0;
                uint8_t* p = src.At(x, y);
                p[0] = p[1] = p[2] = v;
                p[3] = 255;
            }
        const Picture out = Scaled(src, 414, 921, FrameScaler::Order::RGBA, FrameScaler::Fastest());
        for (size_t i = 0; i < out.rgba.size(); i += 4)
            ASSERT_NEAR(out.rgba[i], 128, 8) << (columns ? "columns" : "rows") << ", pixel " << i / 4;
    }
}

// Red left of x = 540 and above y = 1200, blue elsewhere: the edges land at the middle of 414x921.
TEST(FrameScalerTest, EdgesLandWhereTheyAreInTheFrame) {
    Picture src(1080, 2400);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            const bool red = x < 540 && y < 1200;
            uint8_t* p = src.At(x, y);
            p[0] = red ? 255 : 0;
            p[2] = red ? 0 : 255;
            p[3] = 255;
        }
    Picture out = Scaled(src, 414, 921, FrameScaler::Order::RGBA, FrameScaler::Fastest());
    // The edges fall at 207 and 460.5 destination pixels: one column and at most two rows mixed.
    for (int x = 0; x < 414; ++x) {
        const int red = out.At(x, 100)[0];
        if (x <= 205 || x >= 208) {
            EXPECT_EQ(red, x <= 205 ? 255 : 0) << "column " << x;
        }
    }
    for (int y = 0; y < 921; ++y) {
        const int red = out.At(100, y)[0];
        if (y <= 459 || y >= 462) {
            EXPECT_EQ(red, y <= 459 ? 255 : 0) << "row " << y;
        }
    }
}

}  // namespace
