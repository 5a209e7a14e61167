#pragma once
// Scales the game's RGBA frame to the window's size on the CPU, so that the window can show it 1:1.
//
// While the frame is at least twice the target along an axis it is halved along it (2x box
// averages, which keep thin lines and text from flickering as a point sample would), then the rest
// is bilinear with weights in 64ths; AVX2 where the processor has it. Rows are made on demand, so a
// band of destination rows costs only the source rows under it. Every buffer is kept between
// frames: scaling allocates nothing unless the sizes change.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelua::player {

class FrameScaler {
  public:
    // Byte order of the destination's pixels: as the frame's, or red and blue swapped (the usual
    // 32-bit X visual). The fourth byte is always written as 255.
    enum class Order { RGBA, BGRA };

    // Prepares scaling a srcWidth x srcHeight frame to dstWidth x dstHeight; cheap when unchanged.
    void Configure(int srcWidth, int srcHeight, int dstWidth, int dstHeight, Order order);

    // Destination rows [y0, y1) from `src` (4 bytes a pixel, rows from the top, `srcPitch` bytes a
    // row) into `dst` (its row 0, `dstPitch` bytes a row). A band gives the same bytes as the whole.
    void Scale(const uint8_t* src, size_t srcPitch, uint8_t* dst, size_t dstPitch, int y0, int y1);

    // Which code runs: the plain one, or the processor's vector instructions, which give the plain
    // code's bytes exactly. The fastest the processor has is the default.
    enum class Code { Plain, Avx2 };
    static bool Supported(Code code);
    static Code Fastest();
    // False, with the code unchanged, when the processor lacks it.
    bool Use(Code code) {
        if (!Supported(code)) return false;
        code_ = code;
        return true;
    }
    Code code() const { return code_; }

  private:
    struct Tap {
        int index;   // first of the two neighbours
        int weight;  // of the second, in 64ths
    };
    const uint8_t* LevelRow(int row);
    const uint8_t* VerticalAverage(int depth, int row, int slot);
    void BoxRow(const uint8_t* a, const uint8_t* b, uint8_t* out, int outWidth, ptrdiff_t ahead) const;
    void MixRows(const uint8_t* a, const uint8_t* b, int w1, uint8_t* out, size_t bytes) const;
    void ScaleRow(const uint8_t* line, uint8_t* out) const;

    int srcW_ = 0, srcH_ = 0, dstW_ = 0, dstH_ = 0;
    Order order_ = Order::RGBA;
    int halveX_ = 0, halveY_ = 0;  // 2x box reductions along each axis
    int levelW_ = 0, levelH_ = 0;  // the reduced picture the bilinear step reads
    std::vector<Tap> rows_;
    std::vector<int> columnIndex_;
    std::vector<uint8_t> columnWeights_;  // per destination pixel: its pair's weights, once a channel

    // The frame being scaled. Two reduced rows are kept in level_'s slots, since neighbouring
    // destination rows read the same pair; slotRow_ says which row each slot holds (-1: none).
    const uint8_t* src_ = nullptr;
    size_t srcPitch_ = 0;
    int slotRow_[2] = {-1, -1};
    int lastSlot_ = 0;
    std::vector<uint8_t> level_[2], blend_, halves_[2];
    std::vector<std::vector<uint8_t>> averages_;
    Code code_ = Fastest();
};

}  // namespace zelua::player
