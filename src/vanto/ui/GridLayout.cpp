/*
 * Arranges children in a grid of equal cells. Columns turns the child count and fill mode into a
 * column count, from which GroupSizes and ApplyLayout both derive their rows. With ToWidth the
 * height therefore depends on the current width, so the width must be set before axis 1 is
 * measured.
 */
#include "vanto/ui/GridLayout.h"

#include <algorithm>
#include <cmath>

namespace vanto::ui {

int GridLayout::Columns(int n) const {
    n = std::max(n, 1);
    switch (fill_) {
        case Fill::Columns: return count_;
        case Fill::Rows: return (n + count_ - 1) / count_;
        case Fill::ToWidth: break;
    }
    auto* rt = gameObject()->rectTransform();
    float width = rt ? SizeAlong(rt, 0) - Padding(0) : 0;
    if (cellSize_.x + spacing_.x <= 0) return n;  // cells take no room: one row holds them all
    // The last column has no gap after it, so one spacing is added to the width: 320 with cells of
    // 100 and gaps of 10 gives 330 / 110 = 3. The 0.001 keeps rounding error from losing an exact
    // fit.
    int fit = static_cast<int>(std::floor((width + spacing_.x + 0.001f) / (cellSize_.x + spacing_.x)));
    return std::clamp(fit, 1, n);
}

LayoutSizes GridLayout::GroupSizes(int axis) const {
    const int n = static_cast<int>(Elements().size());
    auto extent = [&](int cells) {
        float cell = axis == 0 ? cellSize_.x : cellSize_.y, gap = axis == 0 ? spacing_.x : spacing_.y;
        return cells > 0 ? cell * cells + gap * (cells - 1) + Padding(axis) : Padding(axis);
    };
    if (axis == 0) {
        if (fill_ == Fill::ToWidth) {
            // Asks for a square-ish block, and needs one column at least.
            int preferred = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
            return {extent(n > 0 ? 1 : 0), extent(preferred), 0};
        }
        int cols = n > 0 ? Columns(n) : 0;
        return {extent(cols), extent(cols), 0};
    }
    int cols = Columns(n);
    int rows = n > 0 ? (n + cols - 1) / cols : 0;
    // Rows that stay empty still take room: 5 children with a count of 4 make 2 columns and fill 3
    // rows, yet 4 are reserved, as in ApplyLayout.
    if (fill_ == Fill::Rows && n > 0) rows = count_;
    return {extent(rows), extent(rows), 0};
}

void GridLayout::ApplyLayout() {
    auto* rt = gameObject()->rectTransform();
    if (!rt) return;
    auto elements = Elements();
    const int n = static_cast<int>(elements.size());
    if (n == 0) return;
    const int cols = Columns(n);
    const int rows = fill_ == Fill::Rows ? count_ : (n + cols - 1) / cols;
    const Vector2 block{cellSize_.x * cols + spacing_.x * (cols - 1), cellSize_.y * rows + spacing_.y * (rows - 1)};
    // The alignment factor shares out the spare room, so 0.5 centres the block. A block larger
    // than the room makes the spare negative and moves the start back.
    const float startX = PaddingStart(0) + (SizeAlong(rt, 0) - Padding(0) - block.x) * AlignmentAlong(0);
    const float startY = PaddingStart(1) + (SizeAlong(rt, 1) - Padding(1) - block.y) * AlignmentAlong(1);
    for (int i = 0; i < n; ++i) {
        int col = i % cols, row = i / cols;
        PlaceAlong(elements[i], 0, startX + col * (cellSize_.x + spacing_.x), cellSize_.x);
        PlaceAlong(elements[i], 1, startY + row * (cellSize_.y + spacing_.y), cellSize_.y);
    }
}

void GridLayout::CopyFrom(const Component& original, const CopyMap& map) {
    LayoutGroup::CopyFrom(original, map);
    CopyMembers(*this, original, &GridLayout::cellSize_, &GridLayout::spacing_, &GridLayout::fill_,
                &GridLayout::count_);
}

}  // namespace vanto::ui
