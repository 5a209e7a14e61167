/*
 * Copies the size requests and the exclusion flag to a duplicated component, after the base
 * class's own copy.
 */
#include "vanto/ui/LayoutSize.h"

#include <algorithm>

namespace vanto::ui {

void LayoutSize::CopyFrom(const Component& original, const CopyMap& map) {
    Behaviour::CopyFrom(original, map);
    const auto& o = static_cast<const LayoutSize&>(original);
    std::copy(std::begin(o.v_), std::end(o.v_), v_);
    excluded_ = o.excluded_;
}

}  // namespace vanto::ui
