// zelua-pack: builds resource bundles and lays out packaged resources (docs/pack.md).
#include <iostream>
#include <string>
#include <vector>

#include "pack/Pack.h"

int main(int argc, char** argv) {
    return zelua::pack::Main(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
