# The system libraries the two framework libraries link, all from Debian packages
# (scripts/install-deps.sh). Used by the build and, installed beside ZeluaConfig.cmake, by projects that
# find the installed package, so both resolve the same dependencies the same way.
# Every library that has no CMake package of its own gets an imported target ZeluaDeps::<name>.
# Inside a package search (find_package(Zelua)) a missing CMake package makes Zelua not found; in the
# build it stops the configuration.
macro(_zelua_find_package)
  if(CMAKE_FIND_PACKAGE_NAME)
    find_dependency(${ARGN})
  else()
    find_package(${ARGN} REQUIRED)
  endif()
endmacro()
include(CMakeFindDependencyMacro)
_zelua_find_package(PkgConfig)
_zelua_find_package(Threads)
_zelua_find_package(OpenSSL)
_zelua_find_package(CURL)
_zelua_find_package(ZLIB)
_zelua_find_package(nlohmann_json 3)
_zelua_find_package(simdjson)

function(_zelua_pkg_dep name module)
  if(TARGET ZeluaDeps::${name})
    return()
  endif()
  pkg_check_modules(ZELUA_DEP_${name} REQUIRED IMPORTED_TARGET ${module})
  add_library(ZeluaDeps::${name} INTERFACE IMPORTED)
  set_property(TARGET ZeluaDeps::${name} PROPERTY INTERFACE_LINK_LIBRARIES PkgConfig::ZELUA_DEP_${name})
endfunction()

_zelua_pkg_dep(lua lua5.4)
_zelua_pkg_dep(png libpng)
_zelua_pkg_dep(turbojpeg libturbojpeg)
_zelua_pkg_dep(vorbisfile vorbisfile)
_zelua_pkg_dep(mpg123 libmpg123)
_zelua_pkg_dep(freetype freetype2)
_zelua_pkg_dep(libzip libzip)
_zelua_pkg_dep(zstd libzstd)

if(NOT TARGET ZeluaDeps::cjson)
  # lua-cjson ships a static library for each Lua version; the host links the 5.4 one.
  find_library(ZELUA_LUA_CJSON_LIBRARY NAMES lua5.4-cjson.a liblua5.4-cjson.a REQUIRED)
  add_library(ZeluaDeps::cjson STATIC IMPORTED)
  set_property(TARGET ZeluaDeps::cjson PROPERTY IMPORTED_LOCATION ${ZELUA_LUA_CJSON_LIBRARY})
endif()

if(NOT TARGET ZeluaDeps::box2d)
  find_path(ZELUA_BOX2D_INCLUDE_DIR box2d/box2d.h REQUIRED)
  find_library(ZELUA_BOX2D_LIBRARY box2d REQUIRED)
  add_library(ZeluaDeps::box2d UNKNOWN IMPORTED)
  set_target_properties(ZeluaDeps::box2d PROPERTIES IMPORTED_LOCATION ${ZELUA_BOX2D_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${ZELUA_BOX2D_INCLUDE_DIR})
endif()
