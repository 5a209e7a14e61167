// zelua-pack: builds resource bundles and lays out packaged resources (docs/pack.md).
#include <iostream>
#include <string>
#include <vector>

#include "pack/Commands.h"

int main(int argc, char** argv) {
    return zelua::pack::ToolMain(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
