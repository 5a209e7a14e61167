#pragma once
// A scroll view inside another one that scrolls the other way: at the start of each drag the finger's
// movement decides whether this view or its parent takes the whole drag. Without touches (a mouse)
// the pointer's own movement decides.
#include "vanto/ui/ScrollRect.h"

namespace App::UI {

class VHScrollRect : public vanto::ui::ScrollRect {
public:
    vanto::ui::ScrollRect* parentScroll = nullptr;
    bool isVertical = false;
    bool isSelf = false;

    // The VHScrollRect of the transform's object, added when there is none; null for no transform.
    static VHScrollRect* GetScroll(vanto::Transform* transform);
    void InitScroll(vanto::ui::ScrollRect* parent);

    void OnBeginDrag(vanto::ui::PointerEventData& e) override;
    void OnDrag(vanto::ui::PointerEventData& e) override;
    void OnEndDrag(vanto::ui::PointerEventData& e) override;

protected:
    Component* AddCopyTo(vanto::GameObject& g) const override { return g.AddComponent<VHScrollRect>(); }
    void CopyFrom(const Component& original, const vanto::CopyMap& map) override;

private:
    vanto::ui::ScrollRect* Parent() const { return parentHandle_.get(); }
    vanto::Handle<vanto::ui::ScrollRect> parentHandle_;
};

}  // namespace App::UI
