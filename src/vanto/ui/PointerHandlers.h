#pragma once
// The pointer events a component can handle: the event system delivers each to every component of
// its target object that implements the interface.
#include "vanto/ui/PointerEventData.h"

namespace vanto::ui {

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IDragPressHandler {
  public:
    virtual ~IDragPressHandler() = default;
    virtual void OnDragPress(PointerEventData& e) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

class IScrollHandler {
  public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};

}  // namespace vanto::ui
