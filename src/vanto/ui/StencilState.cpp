/*
 * Builds the states with which nested masks share the stencil buffer, one bit per depth.
 */
#include "vanto/ui/StencilState.h"

namespace vanto::ui {

namespace {

int Bits(int depth) {
    return depth >= 8 ? 255 : (1 << depth) - 1;
}

}  // namespace

StencilState StencilState::Masked(int depth) {
    if (depth <= 0) return {};
    int bits = Bits(depth);
    return {true, bits, CompareFunction::Equal, StencilOperation::Keep, bits, 0, true};
}

StencilState StencilState::MaskWrite(int depth) {
    if (depth <= 0) return {true, 1, CompareFunction::Always, StencilOperation::Replace, 255, 255, true};
    int bit = depth >= 8 ? 128 : 1 << depth;
    // At depth 2 this reads bits 3, so it passes only inside both outer masks, and writes 7.
    return {true, bit | (bit - 1), CompareFunction::Equal, StencilOperation::Replace, bit - 1, bit | (bit - 1), true};
}

StencilState StencilState::MaskClear(int depth) {
    if (depth <= 0) return {true, 1, CompareFunction::Always, StencilOperation::Zero, 255, 255, false};
    int bit = depth >= 8 ? 128 : 1 << depth;
    // At depth 2, writing 3 over 7 removes only this mask's bit, and no colour is drawn.
    return {true, bit - 1, CompareFunction::Equal, StencilOperation::Replace, bit - 1, bit | (bit - 1), false};
}

}  // namespace vanto::ui
