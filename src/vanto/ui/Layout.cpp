/*
 * Computes minimum, preferred and flexible sizes for UI rectangles and places children by them.
 * Controllers register when enabled; LayoutSystem::Update runs a pass only if the draw change
 * count differs from the one after the last pass. Rebuild then calls ApplyLayout on each active
 * controller, parents before children. Sizes flow the other way: SizesOf asks a group for its
 * sizes, and the group may ask its own children. Axis 0 is horizontal and 1 vertical, and widths
 * are settled first because heights can depend on them.
 */
#include "vanto/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>

#include "vanto/core/Engine.h"
#include "vanto/ui/Image.h"
#include "vanto/ui/Text.h"

namespace vanto::ui {

namespace {

struct Registered {
    const Engine* engine = nullptr;
    std::vector<Handle<LayoutController>> controllers;
    // The largest value serves as "never laid out", so the first Update with controllers runs a
    // pass.
    uint64_t laidOutAt = ~uint64_t(0);
};

// The list belongs to one engine; under another one it starts empty.
Registered& R() {
    static Registered r;
    if (r.engine != Engine::Current()) r = Registered{Engine::Current(), {}, ~uint64_t(0)};
    return r;
}

float RectSize(const RectTransform* rt, int axis) {
    Rect r = rt->rect();
    return axis == 0 ? r.width : r.height;
}

// The components of an object that layout reads, found in one pass. A pass asks this of every element
// several times, so each component's kind is remembered per dynamic type instead of cast anew.
struct Parts {
    LayoutGroup* group = nullptr;
    Text* text = nullptr;
    Image* image = nullptr;
    LayoutSize* size = nullptr;
};

// Returns the first active component of each kind; destroyed or disabled ones are passed over, so
// a later one of the same kind can take their place.
Parts PartsOf(const GameObject* go) {
    enum Kind : uint8_t { kNone, kGroup, kText, kImage, kSize };
    struct Known {
        const std::type_info* type;
        Kind kind;
    };
    static thread_local std::vector<Known> known;
    Parts parts;
    for (Component* c : go->components()) {
        // Types are compared by address. A second type_info object for the same type would merely
        // add another entry.
        const std::type_info* type = &typeid(*c);
        Kind kind = kNone;
        bool found = false;
        for (const Known& k : known)
            if (k.type == type) {
                kind = k.kind;
                found = true;
                break;
            }
        if (!found) {
            // The casts also catch derived classes, and the first match decides the kind for that
            // dynamic type from then on.
            kind = dynamic_cast<LayoutGroup*>(c) ? kGroup
                   : dynamic_cast<Text*>(c)      ? kText
                   : dynamic_cast<Image*>(c)     ? kImage
                   : dynamic_cast<LayoutSize*>(c) ? kSize
                                                  : kNone;
            known.push_back({type, kind});
        }
        // kNone has to be tested first: the cast to Behaviour is meant only for the four known
        // kinds.
        if (kind == kNone || c->IsDestroyed() || !static_cast<Behaviour*>(c)->isActiveAndEnabled()) continue;
        switch (kind) {
            case kGroup: if (!parts.group) parts.group = static_cast<LayoutGroup*>(c); break;
            case kText: if (!parts.text) parts.text = static_cast<Text*>(c); break;
            case kImage: if (!parts.image) parts.image = static_cast<Image*>(c); break;
            case kSize: if (!parts.size) parts.size = static_cast<LayoutSize*>(c); break;
            case kNone: break;
        }
    }
    return parts;
}

// Measured text sizes by text and axis: a layout pass runs whenever anything in the UI moved, and
// laying a text out again each time would cost more than all the rest of the pass.
struct MeasuredText {
    std::string text;
    TextGenerationSettings settings;
    // Kept as the generator measured it, before the division by pixels per unit.
    float size = 0;
};

// A text's size in UI units: unwrapped width, and height when wrapped at the current width.
LayoutSizes TextSizes(Text* text, int axis) {
    static thread_local TextGenerator gen;
    static thread_local std::unordered_map<int64_t, MeasuredText> measured;
    const float ppu = text->pixelsPerUnit();
    Rect r = text->rectTransform()->rect();
    // A width of 1e6 leaves the text practically unbounded for axis 0; axis 1 uses the current
    // width, so that width must be set before the height is asked for.
    TextGenerationSettings s = text->GetGenerationSettings({axis == 0 ? 1e6f : r.width, 1e6f});
    s.horizontalWrap = axis == 1;
    // Alignment, pivot and colour are fixed because the settings are part of the cache comparison:
    // changing one of them on the text then causes no new measurement.
    s.alignment = static_cast<int>(TextAnchor::UpperLeft);
    s.pivot = {0.5f, 0.5f};
    s.color = Color::white();
    // Gives each text two neighbouring keys: id 21 uses 42 for its width and 43 for its height.
    const int64_t key = int64_t(text->GetInstanceID()) * 2 + axis;
    // Text and settings must both match; otherwise the text is measured again and the entry
    // replaced.
    if (auto it = measured.find(key); it != measured.end() && it->second.text == text->text() && it->second.settings == s)
        return {0, it->second.size / ppu, 0};
    if (measured.size() > 4096) measured.clear();  // texts come and go; the cache only needs the live ones
    // A failed layout gives zero sizes and is not cached, so the next call tries again.
    if (!gen.Populate(text->text(), s)) return {};
    float size = 0;
    if (axis == 0) {
        // The width is the span from the leftmost cursor to the rightmost character edge. The
        // first character sets both ends, since starting from 0 would stretch a span that lies
        // wholly to one side of it.
        float lo = 0, hi = 0;
        bool any = false;
        for (const UICharInfo& c : gen.characters()) {
            lo = any ? std::min(lo, c.cursorPos.x) : c.cursorPos.x;
            hi = any ? std::max(hi, c.cursorPos.x + c.charWidth) : c.cursorPos.x + c.charWidth;
            any = true;
        }
        size = hi - lo;
    } else {
        for (const UILineInfo& l : gen.lines()) size += static_cast<float>(l.height);
    }
    measured[key] = {text->text(), s, size};
    return {0, size / ppu, 0};
}

// Only one source counts: a group wins over a text, and a text over an image. Texts and images
// report a minimum of 0, so a layout may shrink them below their preferred size.
LayoutSizes ContentSizes(const Parts& parts, int axis) {
    if (parts.group) return parts.group->GroupSizes(axis);
    if (parts.text) return TextSizes(parts.text, axis);
    if (parts.image && parts.image->sprite()) {
        Rect sr = parts.image->sprite()->rect();
        return {0, axis == 0 ? sr.width : sr.height, 0};
    }
    return {};
}

// A root has depth 1, and each level below it adds one.
int Depth(const Transform* t) {
    int d = 0;
    for (; t; t = t->parent()) ++d;
    return d;
}

}  // namespace

// ---- LayoutSize ----

void LayoutSize::CopyFrom(const Component& original, const CopyMap& map) {
    Behaviour::CopyFrom(original, map);
    const auto& o = static_cast<const LayoutSize&>(original);
    std::copy(std::begin(o.v_), std::end(o.v_), v_);
    excluded_ = o.excluded_;
}

// ---- LayoutController ----

void LayoutController::OnEnable() {
    // Runs before the duplicate check, so a controller that is enabled again is noted too.
    DrawChanges::Note();
    auto& list = R().controllers;
    // A controller listed twice would be applied twice in each pass. Disabled ones may stay in the
    // list, as Rebuild skips them.
    for (auto& h : list)
        if (h.get() == this) return;
    list.emplace_back(this);
}

// ---- LayoutGroup ----

void LayoutGroup::SetPadding(int left, int right, int top, int bottom) {
    set_paddingLeft(left);
    set_paddingRight(right);
    set_paddingTop(top);
    set_paddingBottom(bottom);
}

std::vector<RectTransform*> LayoutGroup::Elements() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform()->children()) {
        // Objects that are switched off or about to be destroyed take no space, so their siblings
        // close up.
        if (!t->isRect() || !t->gameObject()->activeSelf() || t->gameObject()->IsPendingDestroy()) continue;
        // PartsOf returns only an active LayoutSize, so disabling that component brings an
        // excluded child back into the layout.
        if (LayoutSize* ls = PartsOf(t->gameObject()).size; ls && ls->excluded()) continue;
        out.push_back(static_cast<RectTransform*>(t));
    }
    return out;
}

float LayoutGroup::AlignmentAlong(int axis) const {
    int a = static_cast<int>(alignment_);
    // The alignment values run row by row through a 3 by 3 grid. Value 5 gives 5 % 3 = 2, so 1.0
    // (right), and 5 / 3 = 1, so 0.5 (middle).
    return (axis == 0 ? a % 3 : a / 3) * 0.5f;
}

// Places the child at a distance from the parent's left edge (axis 0) or top edge (axis 1). Both
// anchors go to that edge, which makes sizeDelta the size itself; the other axis keeps its values.
void LayoutGroup::PlaceAlong(RectTransform* child, int axis, float pos, float size) {
    Vector2 amin = child->anchorMin(), amax = child->anchorMax(), sd = child->sizeDelta();
    Vector2 ap = child->anchoredPosition(), pivot = child->pivot();
    if (axis == 0) {
        amin.x = amax.x = 0;
        sd.x = size;
        ap.x = pos + size * pivot.x;
    } else {
        amin.y = amax.y = 1;
        sd.y = size;
        // y grows upward while pos counts down from the top, hence the signs. With pos 10, size 40
        // and pivot 0.5 the result is -10 - 20 = -30.
        ap.y = -pos - size * (1 - pivot.y);
    }
    child->set_anchorMin(amin);
    child->set_anchorMax(amax);
    child->set_sizeDelta(sd);
    child->set_anchoredPosition(ap);
}

void LayoutGroup::CopyFrom(const Component& original, const CopyMap& map) {
    Behaviour::CopyFrom(original, map);
    const auto& o = static_cast<const LayoutGroup&>(original);
    std::copy(std::begin(o.pad_), std::end(o.pad_), pad_);
    alignment_ = o.alignment_;
}

// ---- StackLayout ----

LayoutSizes StackLayout::ChildSizes(RectTransform* child, int axis) const {
    LayoutSizes s;
    if (control_[axis]) {
        s = LayoutSystem::SizesOf(child, axis);
    } else {
        // A child whose size the stack does not control can neither shrink nor grow, so its
        // current size is both minimum and preferred.
        s.min = s.preferred = RectSize(child, axis);
    }
    // Expanding gives each child at least one share of spare room. An uncontrolled child then gets
    // a wider slot but keeps its own size.
    if (expand_[axis]) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

LayoutSizes StackLayout::Total(const std::vector<LayoutSizes>& children, int axis) const {
    LayoutSizes total;
    for (const LayoutSizes& s : children) {
        // Along the stack the children add up; across it the largest one decides.
        if (axis == main_) {
            total.min += s.min;
            total.preferred += s.preferred;
            total.flexible += s.flexible;
        } else {
            total.min = std::max(total.min, s.min);
            total.preferred = std::max(total.preferred, s.preferred);
            total.flexible = std::max(total.flexible, s.flexible);
        }
    }
    if (axis == main_ && children.size() > 1) {
        // Gaps lie only between children: three children with a spacing of 10 add 20.
        float gaps = spacing_ * static_cast<float>(children.size() - 1);
        total.min += gaps;
        total.preferred += gaps;
    }
    total.min += Padding(axis);
    total.preferred += Padding(axis);
    return total;
}

LayoutSizes StackLayout::GroupSizes(int axis) const {
    std::vector<LayoutSizes> sizes;
    for (RectTransform* c : Elements()) sizes.push_back(ChildSizes(c, axis));
    return Total(sizes, axis);
}

void StackLayout::ApplyLayout() {
    auto* rt = gameObject()->rectTransform();
    if (!rt) return;
    auto elements = Elements();
    // Widths first: a text's height depends on the width it wraps at.
    for (int axis = 0; axis < 2; ++axis) {
        const float size = RectSize(rt, axis), inner = size - Padding(axis);
        std::vector<LayoutSizes> sizes;
        sizes.reserve(elements.size());
        // Measured inside the axis loop, so heights are asked for after the widths have been
        // placed.
        for (RectTransform* c : elements) sizes.push_back(ChildSizes(c, axis));
        if (axis != main_) {
            for (size_t i = 0; i < elements.size(); ++i) {
                RectTransform* c = elements[i];
                const LayoutSizes& s = sizes[i];
                float len = RectSize(c, axis);
                // Across the stack a flexible child fills the inner size; others take their
                // preferred size up to it, though never less than their minimum. With inner 100,
                // minimum 20 and preferred 150, the length is 100.
                if (control_[axis])
                    len = std::max(s.min, s.flexible > 0 ? inner : std::min(inner, s.preferred));
                PlaceAlong(c, axis, PaddingStart(axis) + (inner - len) * AlignmentAlong(axis), len);
            }
            continue;
        }
        const LayoutSizes total = Total(sizes, axis);
        float towardPreferred = 1, perFlexible = 0, pos = PaddingStart(axis);
        if (size < total.preferred) {
            // Shrinks all children by the same fraction of their range. Two children of minimum 20
            // and preferred 60 with a gap of 10 total 50 and 130; at size 90 the factor is 40 / 80
            // = 0.5, so each gets 40.
            float range = total.preferred - total.min;
            towardPreferred = range > 0 ? std::clamp((size - total.min) / range, 0.0f, 1.0f) : 0;
        } else if (total.flexible > 0) {
            // Spare room is split by flexible shares: 30 units over shares of 1 and 2 give 10 and
            // 20.
            perFlexible = (size - total.preferred) / total.flexible;
        } else {
            // With nothing flexible the whole run of children shifts: 30 spare units, centred,
            // move the start by 15.
            pos += (size - total.preferred) * AlignmentAlong(axis);
        }
        for (size_t i = 0; i < elements.size(); ++i) {
            RectTransform* c = elements[i];
            const LayoutSizes& s = sizes[i];
            float slot = s.min + (s.preferred - s.min) * towardPreferred + s.flexible * perFlexible;
            float len = control_[axis] ? slot : RectSize(c, axis);
            // A child that differs from its slot in length is aligned within it, while pos
            // advances by the slot.
            PlaceAlong(c, axis, pos + (slot - len) * AlignmentAlong(axis), len);
            pos += slot + spacing_;
        }
    }
}

void StackLayout::CopyFrom(const Component& original, const CopyMap& map) {
    LayoutGroup::CopyFrom(original, map);
    const auto& o = static_cast<const StackLayout&>(original);
    spacing_ = o.spacing_;
    std::copy(std::begin(o.control_), std::end(o.control_), control_);
    std::copy(std::begin(o.expand_), std::end(o.expand_), expand_);
}

// ---- GridLayout ----

int GridLayout::Columns(int n) const {
    // At least one element is assumed, so that an empty grid still gives a usable column count to
    // divide by.
    n = std::max(n, 1);
    switch (fill_) {
        case Fill::Columns: return count_;
        // Rounds up: 7 cells in 3 rows need 3 columns. count_ must not be 0 here.
        case Fill::Rows: return (n + count_ - 1) / count_;
        case Fill::ToWidth: break;
    }
    auto* rt = gameObject()->rectTransform();
    float width = rt ? RectSize(rt, 0) - Padding(0) : 0;
    if (cellSize_.x + spacing_.x <= 0) return n;  // cells take no room: one row holds them all
    // The last column needs no gap after it, so one spacing is added to the width: 320 with cells
    // of 100 and gaps of 10 gives 330 / 110 = 3. The 0.001 keeps rounding from losing a column
    // that just fits.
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
    // When filling to width, Columns reads the current rectangle, so the height is right only once
    // the width has been set.
    int cols = Columns(n);
    int rows = n > 0 ? (n + cols - 1) / cols : 0;
    // The fixed row count is reported even if fewer rows fill up: 4 cells in 3 rows make 2 columns
    // and need just 2 rows, yet room for 3 is asked.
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
    // The block is aligned as a whole, so a last row that is not full starts at the block's left
    // edge.
    const Vector2 block{cellSize_.x * cols + spacing_.x * (cols - 1), cellSize_.y * rows + spacing_.y * (rows - 1)};
    const float startX = PaddingStart(0) + (RectSize(rt, 0) - Padding(0) - block.x) * AlignmentAlong(0);
    const float startY = PaddingStart(1) + (RectSize(rt, 1) - Padding(1) - block.y) * AlignmentAlong(1);
    for (int i = 0; i < n; ++i) {
        // Cells fill row by row: with 3 columns, element 5 lands in column 2 of row 1.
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

// ---- SizeFitter ----

void SizeFitter::ApplyLayout() {
    auto* rt = gameObject()->rectTransform();
    if (!rt) return;
    // The width is applied before the height is measured, so a wrapped text is measured at its new
    // width.
    for (int axis = 0; axis < 2; ++axis) {
        if (fit_[axis] == Fit::Off) continue;
        LayoutSizes s = LayoutSystem::SizesOf(rt, axis);
        rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                      fit_[axis] == Fit::Minimum ? s.min : s.preferred);
    }
}

void SizeFitter::CopyFrom(const Component& original, const CopyMap& map) {
    Behaviour::CopyFrom(original, map);
    const auto& o = static_cast<const SizeFitter&>(original);
    fit_[0] = o.fit_[0];
    fit_[1] = o.fit_[1];
}

// ---- LayoutSystem ----

LayoutSizes LayoutSystem::SizesOf(const RectTransform* rect, int axis) {
    if (!rect) return {};
    const Parts parts = PartsOf(rect->gameObject());
    LayoutSizes s = ContentSizes(parts, axis);
    if (LayoutSize* ls = parts.size) {
        float min = axis == 0 ? ls->minWidth() : ls->minHeight();
        float preferred = axis == 0 ? ls->preferredWidth() : ls->preferredHeight();
        float flexible = axis == 0 ? ls->flexibleWidth() : ls->flexibleHeight();
        // A negative value means not set and leaves the size that came from the content; 0 is a
        // real setting.
        if (min >= 0) s.min = min;
        if (preferred >= 0) s.preferred = preferred;
        if (flexible >= 0) s.flexible = flexible;
    }
    // Keeps preferred from falling below the minimum, so the shrinking range in StackLayout does
    // not turn negative through these sizes.
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

void LayoutSystem::Update() {
    Registered& r = R();
    if (r.controllers.empty() || DrawChanges::count() == r.laidOutAt) return;
    Rebuild();
}

void LayoutSystem::Rebuild() {
    Registered& r = R();
    // Handles whose controller is gone must go first, because the loop below dereferences each
    // one.
    std::erase_if(r.controllers, [](const Handle<LayoutController>& h) { return !h; });
    struct Item {
        LayoutController* c;
        int depth;
    };
    std::vector<Item> items;
    for (auto& h : r.controllers)
        if (h->isActiveAndEnabled() && !h->gameObject()->IsPendingDestroy()) items.push_back({h.get(), Depth(h->transform())});
    // Parents first, so a child group arranges inside the size its parent gave it.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        // At equal depth the lower order() runs first; the stable sort leaves remaining ties in
        // the order of registration.
        return a.depth != b.depth ? a.depth < b.depth : a.c->order() < b.c->order();
    });
    for (const Item& i : items) i.c->ApplyLayout();
    // Read after the pass, so that changes counted while the controllers ran do not set off
    // another pass.
    r.laidOutAt = DrawChanges::count();
}

}  // namespace vanto::ui
