/*
 * Snaps a horizontal scroll view to pages. RebuildPositions turns the content's width and child
 * count into normalized stops, a drag's end or PageTo picks one through MoveTo, and Update eases
 * the view there. Init must run again after the content changes, since the stops are not
 * recomputed elsewhere here.
 */
#include "zelua/ui/ScrollPage.h"

#include <algorithm>
#include <cmath>

#include "vanto/core/Engine.h"
#include "vanto/core/Log.h"

namespace App::UI {

ScrollPage* ScrollPage::GetScrollPage(vanto::Transform* transform) {
    if (!transform || !transform->gameObject()) return nullptr;
    auto* p = transform->gameObject()->GetComponent<ScrollPage>();
    return p ? p : transform->gameObject()->AddComponent<ScrollPage>();
}

void ScrollPage::Awake() {
    rect = GetComponent<vanto::ui::ScrollRect>();
    rectHandle_ = vanto::Handle<vanto::ui::ScrollRect>(rect);
}

void ScrollPage::Init(float nNewSmooting, float nNewSensitivity) {
    smooting = nNewSmooting;
    sensitivity = nNewSensitivity;
    RebuildPositions();
}

// The first and last stops are fixed at 0 and 1. With a view 100 wide and four children in content
// 400 wide, the inner ones are 100/300 and 200/300.
void ScrollPage::RebuildPositions() {
    posList.clear();
    posList.push_back(0);
    vanto::ui::ScrollRect* view = View();
    vanto::RectTransform* own = gameObject()->rectTransform();
    vanto::RectTransform* content = view ? view->content() : nullptr;
    if (content && own) {
        float w = own->rect().width;
        float c = content->rect().width;
        int n = content->childCount();
        // Content no wider than the view cannot scroll: every inner page sits at the start.
        for (int i = 1; i <= n - 2; ++i) posList.push_back(c - w > 0 ? w * i / (c - w) : 0.0f);
    }
    posList.push_back(1);
}

// The index is stored before the event fires, so listeners already see the new page; choosing the
// current page again fires nothing.
void ScrollPage::SetPageIndex(int index) {
    if (index == currentPageIndex) return;
    currentPageIndex = index;
    OnPageChanged.Invoke(index);
}

// The index must be valid for posList, which PageTo checks beforehand and OnEndDrag ensures by
// searching the list.
void ScrollPage::MoveTo(int index) {
    SetPageIndex(index);
    targethorizontal = posList[index];
    isDrag = false;
    startTime = 0;
    stopMove = false;
}

void ScrollPage::PageTo(int index) {
    if (index < 0 || index >= static_cast<int>(posList.size())) {
        vanto::Debug::LogWarning("页码不存在");
        return;
    }
    MoveTo(index);
}

void ScrollPage::OnBeginDrag(vanto::ui::PointerEventData&) {
    isDrag = true;
    if (vanto::ui::ScrollRect* view = View()) startDragHorizontal = view->horizontalNormalizedPosition();
}

void ScrollPage::OnEndDrag(vanto::ui::PointerEventData&) {
    vanto::ui::ScrollRect* view = View();
    if (!view || posList.empty()) {
        isDrag = false;
        return;
    }
    float p = view->horizontalNormalizedPosition();
    // Projects the drag onward: from 0.3 to 0.4 with sensitivity 0.5 aims at 0.45.
    float target = std::clamp(p + (p - startDragHorizontal) * sensitivity, 0.0f, 1.0f);
    int best = 0;
    float bestDistance = std::abs(posList[0] - target);
    for (int i = 1; i < static_cast<int>(posList.size()); ++i) {
        float d = std::abs(posList[i] - target);
        // The strict comparison gives a tie to the lower page.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    MoveTo(best);
}

void ScrollPage::Update() {
    vanto::ui::ScrollRect* view = View();
    if (isDrag || stopMove || !view) return;
    // The easing alone moves the pager; the view's own inertia would carry it past the page.
    view->StopMovement();
    startTime += static_cast<float>(vanto::Time::deltaTime());
    // Each frame covers the fraction t of the distance still left, not of the whole way. Once t
    // reaches 1 the view lands exactly on the stop and easing ends.
    float t = startTime * smooting;
    float pos = view->horizontalNormalizedPosition();
    view->set_horizontalNormalizedPosition(pos + std::clamp(t, 0.0f, 1.0f) * (targethorizontal - pos));
    if (t >= 1) stopMove = true;
}

// The scroll view is found again when the copy wakes; the page positions come from its content.
void ScrollPage::CopyFrom(const Component& original, const vanto::CopyMap& map) {
    Behaviour::CopyFrom(original, map);
    vanto::CopyMembers(*this, original, &ScrollPage::smooting, &ScrollPage::sensitivity,
                       &ScrollPage::targethorizontal, &ScrollPage::currentPageIndex, &ScrollPage::posList);
}

}  // namespace App::UI
