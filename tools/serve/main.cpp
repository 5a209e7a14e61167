/*
 * Passes the arguments after the program name to Main and returns its result.
 */
#include "serve/Serve.h"

int main(int argc, char** argv) {
    return zelua::serve::Main(std::vector<std::string>(argv + 1, argv + argc));
}
