#pragma once
// Registers the UI component factories with the template registry, under the type names "Canvas",
// "Text", "Image", "Button", "Slider", "Mask", "ScrollRect", "GroupFade", "LayoutSize",
// "VerticalLayout", "HorizontalLayout", "GridLayout" and "SizeFitter". Safe to call more than once;
// call it before instantiating templates that carry UI components. docs/pack.md lists every field.
//
// Template fields (all optional):
//   Canvas: scaleFactor, renderMode (int), sortingOrder
//   Text:   text, fontSize, color, alignment ("MiddleCenter", ...), richText, font ({"$ref": path} or a
//           file path), fontStyle ("Normal", "Bold", "Italic", "BoldAndItalic"), lineSpacing, raycastTarget
//   Image:  sprite ({"$ref": path}), color, imageType ("Simple", "Sliced", "Tiled", "Filled"), fillAmount,
//           fillMethod ("Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"), fillOrigin,
//           fillClockwise, fillCenter, preserveAspect, raycastTarget
//   Button: interactable
//   Slider: minValue, maxValue, wholeNumbers, value, direction ("LeftToRight", ...), interactable,
//           fillRect and handleRect (paths below the slider's object, e.g. "Fill Area/Fill")
namespace vanto::ui {

void RegisterUIComponents();

}  // namespace vanto::ui
