#pragma once
#include "vanto/script/Registry.h"

namespace vanto::script {

// Vectors, colours and rectangles under VantoEngine (by value). Safe to call more than once.
void BindMathTypes(Registry& reg);

}  // namespace vanto::script
