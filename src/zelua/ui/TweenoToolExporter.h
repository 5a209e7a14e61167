#pragma once
// The callback types scripts may implement for the tweening engine: its getter and setter callbacks
// for fourteen value types, all getters first, then all setters, each list in this value order:
// 64-bit float, 32-bit signed integer, 32-bit float, 32-bit unsigned integer, 64-bit signed integer,
// 64-bit unsigned integer, text, two-, three- and four-component vectors, quaternion, colour,
// rectangle, rectangle offset. The Lua bridge registers a conversion from a Lua function for each.
#include <string>
#include <vector>

namespace zelua::ui {

class TweenoToolExporter {
public:
    // Type names as the bridge knows them ("TweenGetter<double>", ..., "TweenSetter<RectOffset>");
    // built once, on first use.
    static const std::vector<std::string>& ScriptCallbackTypes();
};

}  // namespace zelua::ui
