/*
 * Builds the twenty-eight names by combining two callback kinds with fourteen value names.
 */
#include "zelua/ui/TweenoToolExporter.h"

namespace zelua::ui {

const std::vector<std::string>& TweenoToolExporter::ScriptCallbackTypes() {
    // The static's initializer runs once, even with concurrent first calls, and the returned
    // reference stays valid until program exit.
    static const std::vector<std::string> types = [] {
        const char* values[] = {"double", "int",     "float",   "uint",       "long",  "ulong", "string",
                                "Vector2", "Vector3", "Vector4", "Quaternion", "Color", "Rect",  "RectOffset"};
        std::vector<std::string> out;
        for (const char* kind : {"TweenGetter", "TweenSetter"})
            for (const char* v : values) out.push_back(std::string(kind) + "<" + v + ">");
        return out;
    }();
    return types;
}

}  // namespace zelua::ui
