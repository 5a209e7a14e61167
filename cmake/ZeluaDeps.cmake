# System libraries, all from Debian packages (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.4)

# lua-cjson ships a static library for each Lua version; link the 5.4 one into the host.
find_library(LUA_CJSON_LIBRARY NAMES lua5.4-cjson.a liblua5.4-cjson.a REQUIRED)
add_library(zelua_cjson STATIC IMPORTED)
set_target_properties(zelua_cjson PROPERTIES IMPORTED_LOCATION ${LUA_CJSON_LIBRARY})

# Debian ships cpp-httplib as a compiled library described by pkg-config (the local update server and
# the tests' loopback servers use it).
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
add_library(httplib::httplib ALIAS PkgConfig::CPP_HTTPLIB)

if(ZELUA_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ZELUA_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
