#pragma once
// zelua-serve: a Server on a published resource tree, run from the command line.
#include <string>
#include <vector>

#include "serve/Server.h"

namespace zelua::serve {

// The program: returns the exit code.
int Main(const std::vector<std::string>& args);

}  // namespace zelua::serve
