#pragma once
// The error a bound function raises for its script: the bridge turns it into a Lua error with this text,
// located at the script's call, so `pcall` catches it.
#include <stdexcept>

namespace vanto::script {

class ScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace vanto::script
