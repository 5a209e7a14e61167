#pragma once
// Turns a horizontal scroll view into a pager: after a drag it snaps to the nearest page and eases
// there (each frame a growing fraction of the remaining way, reaching the page when
// startTime × smooting gets to 1), raising OnPageChanged when the page changes.
#include <vector>

#include "vanto/ui/ScrollRect.h"

namespace App::UI {

class ScrollPage : public vanto::Behaviour, public vanto::ui::IBeginDragHandler, public vanto::ui::IEndDragHandler {
public:
    vanto::ui::ScrollRect* rect = nullptr;
    float targethorizontal = 0;
    bool isDrag = false;
    std::vector<float> posList;
    int currentPageIndex = -1;
    vanto::ui::UIEvent<int> OnPageChanged;
    bool stopMove = true;
    float smooting = 4;
    float sensitivity = 0;
    float startTime = 0;
    float startDragHorizontal = 0;

    // The ScrollPage of the transform's object, added when there is none; null for no transform.
    static ScrollPage* GetScrollPage(vanto::Transform* transform);
    void Init(float nNewSmooting, float nNewSensitivity);
    void PageTo(int index);
    void SetPageIndex(int index);
    void OnBeginDrag(vanto::ui::PointerEventData& e) override;
    void OnEndDrag(vanto::ui::PointerEventData& e) override;

protected:
    void Awake() override;
    void Update() override;
    Component* AddCopyTo(vanto::GameObject& g) const override { return g.AddComponent<ScrollPage>(); }
    void CopyFrom(const Component& original, const vanto::CopyMap& map) override;

private:
    vanto::ui::ScrollRect* View() const { return rectHandle_.get(); }
    void MoveTo(int index);
    void RebuildPositions();
    vanto::Handle<vanto::ui::ScrollRect> rectHandle_;
};

}  // namespace App::UI
