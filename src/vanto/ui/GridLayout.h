#pragma once
#include "vanto/core/Object.h"
#include "vanto/ui/LayoutGroup.h"

namespace vanto::ui {

// Cells of one size in rows, filled from the top left, row by row.
class GridLayout : public LayoutGroup {
  public:
    // ToWidth: as many columns as fit the width; Columns, Rows: `count` columns, or `count` rows.
    enum class Fill { ToWidth = 0, Columns = 1, Rows = 2 };
    Vector2 cellSize() const { return cellSize_; }
    void set_cellSize(Vector2 v) { DrawChanges::Set(cellSize_, v); }
    Vector2 spacing() const { return spacing_; }
    void set_spacing(Vector2 v) { DrawChanges::Set(spacing_, v); }
    Fill fill() const { return fill_; }
    void set_fill(Fill f) { DrawChanges::Set(fill_, f); }
    int count() const { return count_; }
    void set_count(int n) { DrawChanges::Set(count_, n < 1 ? 1 : n); }

    LayoutSizes GroupSizes(int axis) const override;
    void ApplyLayout() override;
    // Columns the grid has for `n` children at its current width.
    int Columns(int n) const;

  protected:
    Component* AddCopyTo(GameObject& g) const override { return g.AddComponent<GridLayout>(); }
    void CopyFrom(const Component& original, const CopyMap& map) override;

  private:
    Vector2 cellSize_{100, 100};
    Vector2 spacing_{0, 0};
    Fill fill_ = Fill::ToWidth;
    int count_ = 2;
};

}  // namespace vanto::ui
