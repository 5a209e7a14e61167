#pragma once
// Enumerations of the tweening engine. Scripts see them as tables of named integers, so the numbering
// is fixed and follows the usual values of tweening engines of this kind.

namespace vanto {

enum class AutoPlay { None = 0, AutoPlaySequences = 1, AutoPlayValueTweens = 2, All = 3 };

// Bit values, so constraints can be tested as flags.
enum class AxisConstraint { None = 0, X = 2, Y = 4, Z = 8, W = 16 };

enum class Ease {
    Unset = 0,
    Linear = 1,
    InSine = 2,
    OutSine = 3,
    InOutSine = 4,
    InQuad = 5,
    OutQuad = 6,
    InOutQuad = 7,
    InCubic = 8,
    OutCubic = 9,
    InOutCubic = 10,
    InQuart = 11,
    OutQuart = 12,
    InOutQuart = 13,
    InQuint = 14,
    OutQuint = 15,
    InOutQuint = 16,
    InExpo = 17,
    OutExpo = 18,
    InOutExpo = 19,
    InCirc = 20,
    OutCirc = 21,
    InOutCirc = 22,
    InElastic = 23,
    OutElastic = 24,
    InOutElastic = 25,
    InBack = 26,
    OutBack = 27,
    InOutBack = 28,
    InBounce = 29,
    OutBounce = 30,
    InOutBounce = 31,
    Flash = 32,
    InFlash = 33,
    OutFlash = 34,
    InOutFlash = 35,
    INTERNAL_Zero = 36,    // jumps to the end value at once
    INTERNAL_Custom = 37,  // a custom function or curve is set
};

enum class TweenLogLevel { Default = 0, Verbose = 1, ErrorsOnly = 2 };

enum class LoopType { Restart = 0, Yoyo = 1, Incremental = 2 };

enum class PathMode { Ignore = 0, Full3D = 1, TopDown2D = 2, Sidescroller2D = 3 };

enum class PathType { Linear = 0, CatmullRom = 1, CubicBezier = 2 };

enum class RotateMode { Fast = 0, FastBeyond360 = 1, WorldAxisAdd = 2, LocalAxisAdd = 3 };

enum class ScrambleMode { None = 0, All = 1, Uppercase = 2, Lowercase = 3, Numerals = 4, Custom = 5 };

enum class TweenType { ValueTween = 0, Sequence = 1, Callback = 2 };

enum class UpdateType { Normal = 0, Late = 1, Fixed = 2, Manual = 3 };

}  // namespace vanto
