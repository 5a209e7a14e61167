if(ZELUA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Common warning flags for the project's own targets.
function(zelua_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# zelua_module(NAME <target> [DEPS <public libs>...] [PRIVATE_DEPS <libs>...])
# One static library over every .cpp of the calling folder (recursively). Each folder of src/vanto and
# src/zelua is one module, so a module builds and tests against only what it declares.
function(zelua_module)
  cmake_parse_arguments(M "" "NAME" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${M_NAME} STATIC ${sources})
  target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${M_NAME} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  zelua_target_defaults(${M_NAME})
  set_property(GLOBAL APPEND PROPERTY ZELUA_MODULES_${ZELUA_LAYER} ${M_NAME})
endfunction()

# zelua_test(NAME <target> LIBS <libs>...)
# One test binary over every .cpp of the calling folder, registered with CTest.
function(zelua_test)
  cmake_parse_arguments(T "" "NAME" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${T_NAME} ${sources})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  zelua_target_defaults(${T_NAME})
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ZELUA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# Adds every sub-folder of the calling folder that has a CMakeLists.txt.
function(zelua_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
