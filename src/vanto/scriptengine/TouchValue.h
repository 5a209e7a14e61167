#pragma once
// A touch crosses as a copy, like a vector. Every binding file that passes touches includes this.
#include "vanto/script/Stack.h"
#include "vanto/ui/EventSystem.h"

template <>
inline constexpr bool vanto::script::kValueType<vanto::ui::Touch> = true;
