#pragma once
#include "vanto/core/Object.h"

namespace zelua::lua {

// A destroyed engine object is not nil on the script side; this is the test scripts use instead.
class VantoEngineObjectExtention {
  public:
    static bool IsNull(const vanto::Object* o) { return vanto::Object::IsNull(o); }
};

}  // namespace zelua::lua
