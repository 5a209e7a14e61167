#include "vanto/ui/LayoutSystem.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>

#include "vanto/core/Engine.h"
#include "vanto/ui/Image.h"
#include "vanto/ui/LayoutController.h"
#include "vanto/ui/LayoutGroup.h"
#include "vanto/ui/Text.h"

namespace vanto::ui {

namespace {

// The layout components of the running engine, and the change count of their last pass (a new
// engine starts afresh).
struct Registered {
    const Engine* engine = nullptr;
    std::vector<Handle<LayoutController>> controllers;
    uint64_t laidOutAt = ~uint64_t(0);
};

Registered& Controllers() {
    static Registered r;
    if (r.engine != Engine::Current()) r = Registered{Engine::Current(), {}, ~uint64_t(0)};
    return r;
}

// The components of an object that layout reads, found in one pass. A pass asks this of every element
// several times, so each component's kind is remembered per dynamic type instead of cast anew.
struct Parts {
    LayoutGroup* group = nullptr;
    Text* text = nullptr;
    Image* image = nullptr;
    LayoutSize* size = nullptr;
};

Parts PartsOf(const GameObject* go) {
    enum Kind : uint8_t { kNone, kGroup, kText, kImage, kSize };
    struct Known {
        const std::type_info* type;
        Kind kind;
    };
    static thread_local std::vector<Known> known;
    Parts parts;
    for (Component* c : go->components()) {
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
            kind = dynamic_cast<LayoutGroup*>(c) ? kGroup
                   : dynamic_cast<Text*>(c)      ? kText
                   : dynamic_cast<Image*>(c)     ? kImage
                   : dynamic_cast<LayoutSize*>(c) ? kSize
                                                  : kNone;
            known.push_back({type, kind});
        }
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
    float size = 0;
};

// A text's size in UI units: unwrapped width, and height when wrapped at the current width.
LayoutSizes TextSizes(Text* text, int axis) {
    static thread_local TextGenerator gen;
    static thread_local std::unordered_map<int64_t, MeasuredText> measured;
    const float ppu = text->pixelsPerUnit();
    Rect r = text->rectTransform()->rect();
    TextGenerationSettings s = text->GetGenerationSettings({axis == 0 ? 1e6f : r.width, 1e6f});
    s.horizontalWrap = axis == 1;
    s.alignment = static_cast<int>(TextAnchor::UpperLeft);
    s.pivot = {0.5f, 0.5f};
    s.color = Color::white();
    const int64_t key = int64_t(text->GetInstanceID()) * 2 + axis;
    if (auto it = measured.find(key); it != measured.end() && it->second.text == text->text() && it->second.settings == s)
        return {0, it->second.size / ppu, 0};
    if (measured.size() > 4096) measured.clear();  // texts come and go; the cache only needs the live ones
    if (!gen.Populate(text->text(), s)) return {};
    float size = 0;
    if (axis == 0) {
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

LayoutSizes ContentSizes(const Parts& parts, int axis) {
    if (parts.group) return parts.group->GroupSizes(axis);
    if (parts.text) return TextSizes(parts.text, axis);
    if (parts.image && parts.image->sprite()) {
        Rect sr = parts.image->sprite()->rect();
        return {0, axis == 0 ? sr.width : sr.height, 0};
    }
    return {};
}

int Depth(const Transform* t) {
    int d = 0;
    for (; t; t = t->parent()) ++d;
    return d;
}

}  // namespace

void LayoutSystem::Register(LayoutController* controller) {
    auto& list = Controllers().controllers;
    for (auto& h : list)
        if (h.get() == controller) return;
    list.emplace_back(controller);
}

bool LayoutSystem::IsExcluded(const RectTransform* rect) {
    LayoutSize* ls = PartsOf(rect->gameObject()).size;
    return ls && ls->excluded();
}

LayoutSizes LayoutSystem::SizesOf(const RectTransform* rect, int axis) {
    if (!rect) return {};
    const Parts parts = PartsOf(rect->gameObject());
    LayoutSizes s = ContentSizes(parts, axis);
    if (LayoutSize* ls = parts.size) {
        float min = axis == 0 ? ls->minWidth() : ls->minHeight();
        float preferred = axis == 0 ? ls->preferredWidth() : ls->preferredHeight();
        float flexible = axis == 0 ? ls->flexibleWidth() : ls->flexibleHeight();
        if (min >= 0) s.min = min;
        if (preferred >= 0) s.preferred = preferred;
        if (flexible >= 0) s.flexible = flexible;
    }
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

void LayoutSystem::Update() {
    Registered& r = Controllers();
    if (r.controllers.empty() || DrawChanges::count() == r.laidOutAt) return;
    Rebuild();
}

void LayoutSystem::Rebuild() {
    Registered& r = Controllers();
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
        return a.depth != b.depth ? a.depth < b.depth : a.c->order() < b.c->order();
    });
    for (const Item& i : items) i.c->ApplyLayout();
    r.laidOutAt = DrawChanges::count();
}

}  // namespace vanto::ui
