# The installed framework: the engine stand-in and the framework as two static libraries (libvanto.a,
# libzelua.a), their headers, the programs, and a CMake package so that another project's
# find_package(Zelua) gives the imported targets Zelua::vanto and Zelua::zelua.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZELUA_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
set(ZELUA_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Zelua)

# Everything a layer's modules link that is not one of the project's own modules: the system libraries
# the package must bring back on the consumer's side.
function(_zelua_layer_system_deps layer out)
  get_property(vanto_modules GLOBAL PROPERTY ZELUA_MODULES_vanto)
  get_property(zelua_modules GLOBAL PROPERTY ZELUA_MODULES_zelua)
  get_property(modules GLOBAL PROPERTY ZELUA_MODULES_${layer})
  set(deps)
  foreach(m ${modules})
    zelua_target_links(${m} items)
    foreach(item ${items})
      if(NOT item IN_LIST vanto_modules AND NOT item IN_LIST zelua_modules)
        list(APPEND deps ${item})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES deps)
  set(${out} "${deps}" PARENT_SCOPE)
endfunction()

# One archive per layer, merged from the layer's module archives with an ar script (which cannot quote
# a path).
if(CMAKE_BINARY_DIR MATCHES "[ ,()+;]")
  message(FATAL_ERROR "The package archives cannot be merged in a build folder whose path has a space, "
    "comma, parenthesis, plus or semicolon: ${CMAKE_BINARY_DIR}")
endif()
set(archives)
foreach(layer vanto zelua)
  get_property(modules GLOBAL PROPERTY ZELUA_MODULES_${layer})
  set(script "CREATE ${ZELUA_PACKAGE_DIR}/lib${layer}.a\n")
  set(inputs)
  foreach(m ${modules})
    get_target_property(type ${m} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      string(APPEND script "ADDLIB $<TARGET_FILE:${m}>\n")
      list(APPEND inputs ${m})
    endif()
  endforeach()
  string(APPEND script "SAVE\nEND\n")
  file(GENERATE OUTPUT ${ZELUA_PACKAGE_DIR}/lib${layer}.mri CONTENT "${script}")
  add_custom_command(OUTPUT ${ZELUA_PACKAGE_DIR}/lib${layer}.a
    COMMAND ${CMAKE_COMMAND} -DAR=${CMAKE_AR} -DRANLIB=${CMAKE_RANLIB} -DSCRIPT=${ZELUA_PACKAGE_DIR}/lib${layer}.mri
            -DOUTPUT=${ZELUA_PACKAGE_DIR}/lib${layer}.a -P ${PROJECT_SOURCE_DIR}/cmake/ZeluaMergeArchives.cmake
    DEPENDS ${inputs} ${ZELUA_PACKAGE_DIR}/lib${layer}.mri ${PROJECT_SOURCE_DIR}/cmake/ZeluaMergeArchives.cmake
    COMMENT "Merging the ${layer} modules into lib${layer}.a" VERBATIM)
  list(APPEND archives ${ZELUA_PACKAGE_DIR}/lib${layer}.a)
endforeach()
add_custom_target(zelua_package_archives ALL DEPENDS ${archives})

_zelua_layer_system_deps(vanto ZELUA_VANTO_DEPS)
_zelua_layer_system_deps(zelua ZELUA_ZELUA_DEPS)
# A consumer of instrumented archives must link the same sanitizer runtimes.
set(ZELUA_PACKAGE_LINK_OPTIONS)
if(ZELUA_FUZZ)
  list(APPEND ZELUA_PACKAGE_LINK_OPTIONS -fsanitize=fuzzer-no-link,address,undefined)
elseif(ZELUA_SANITIZE)
  list(APPEND ZELUA_PACKAGE_LINK_OPTIONS -fsanitize=address,undefined)
endif()
if(ZELUA_SANITIZE_THREAD)
  list(APPEND ZELUA_PACKAGE_LINK_OPTIONS -fsanitize=thread)
endif()

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ZeluaConfig.cmake.in
  ${ZELUA_PACKAGE_DIR}/ZeluaConfig.cmake
  INSTALL_DESTINATION ${ZELUA_INSTALL_CMAKEDIR}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR CMAKE_INSTALL_LIBDIR)
# 0.x: a minor version may break callers.
write_basic_package_version_file(${ZELUA_PACKAGE_DIR}/ZeluaConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)

install(FILES ${archives} DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/vanto ${PROJECT_SOURCE_DIR}/src/zelua
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")
install(FILES ${ZELUA_PACKAGE_DIR}/ZeluaConfig.cmake ${ZELUA_PACKAGE_DIR}/ZeluaConfigVersion.cmake
  ${PROJECT_SOURCE_DIR}/cmake/ZeluaSystemDeps.cmake DESTINATION ${ZELUA_INSTALL_CMAKEDIR})
install(TARGETS zelua-player zelua-pack zelua-serve zelua-gameserver RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
