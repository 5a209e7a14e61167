#pragma once
// The stencil part of drawing: how a graphic tests and writes the stencil buffer the masks share.
namespace vanto::ui {

enum class CompareFunction { Disabled = 0, Never = 1, Less = 2, Equal = 3, LessEqual = 4, Greater = 5,
                             NotEqual = 6, GreaterEqual = 7, Always = 8 };
enum class StencilOperation { Keep = 0, Zero = 1, Replace = 2, IncrementSaturate = 3, DecrementSaturate = 4,
                              Invert = 5, IncrementWrap = 6, DecrementWrap = 7 };

// The stencil part of a material; the default draws without a stencil test.
struct StencilState {
    bool stencilTest = false;
    int ref = 0;
    CompareFunction compare = CompareFunction::Always;
    StencilOperation op = StencilOperation::Keep;
    int readMask = 255;
    int writeMask = 255;
    bool colorWrite = true;
    bool operator==(const StencilState&) const = default;

    // Drawing the graphics below `depth` masks: equal to all their bits, nothing written.
    static StencilState Masked(int depth);
    // The mask at `depth` (masks above it) writing its bit, and clearing it again after its children.
    static StencilState MaskWrite(int depth);
    static StencilState MaskClear(int depth);
};

// A graphic component that changes the stencil state it is drawn with (for example an image drawn
// only outside the masks around it).
class IStencilModifier {
  public:
    virtual ~IStencilModifier() = default;
    virtual StencilState GetModifiedStencil(const StencilState& base) = 0;
};

}  // namespace vanto::ui
