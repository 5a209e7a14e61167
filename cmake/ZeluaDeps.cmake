# What the libraries link (shared with the installed package), then what only the programs, tests and
# benchmarks need.
include(${CMAKE_CURRENT_LIST_DIR}/ZeluaSystemDeps.cmake)

# Debian ships cpp-httplib as a compiled library described by pkg-config (the local update server and
# the tests' loopback servers use it).
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
add_library(httplib::httplib ALIAS PkgConfig::CPP_HTTPLIB)

# The player's desktop window.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET GLOBAL sdl2)

if(ZELUA_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ZELUA_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
