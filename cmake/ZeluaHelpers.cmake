if(ZELUA_SANITIZE OR ZELUA_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(ZELUA_SANITIZE)
  # Each sanitised program carries some 400 MB; a position-dependent link drops its 135 MB of
  # relocations and compressed debug sections a further 40 MB, which keeps the build within small disks.
  add_link_options(-no-pie -Wl,--compress-debug-sections=zlib)
endif()
# Thin archives: a module library points at its objects instead of holding a second copy of them
# (about 2 GB in a sanitised build).
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()
if(ZELUA_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(ZELUA_FUZZ)
  # Coverage for every library; only the fuzz programs link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link)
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
  # A sub-folder with its own CMakeLists.txt is a module of its own.
  file(GLOB_RECURSE nested LIST_DIRECTORIES false ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(n ${nested})
    get_filename_component(ndir ${n} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${ndir}/")
  endforeach()
  if(NOT sources)
    # Headers only (so far).
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS})
    set_property(GLOBAL APPEND PROPERTY ZELUA_MODULES_${ZELUA_LAYER} ${M_NAME})
    return()
  endif()
  add_library(${M_NAME} STATIC ${sources})
  target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${M_NAME} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  zelua_target_defaults(${M_NAME})
  zelua_batch_bindings(${M_NAME} "${sources}")
  set_property(GLOBAL APPEND PROPERTY ZELUA_MODULES_${ZELUA_LAYER} ${M_NAME})
endfunction()

# The script bindings are one small file per class (`<Class>Binding.cpp`); alone, each would spend most
# of its compile reading the binding templates, so they compile in batches of eight.
function(zelua_batch_bindings target sources)
  set(bindings ${sources})
  list(FILTER bindings INCLUDE REGEX "Binding\\.cpp$")
  if(NOT bindings)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  set(i 0)
  foreach(b ${bindings})
    math(EXPR batch "${i} / 8")
    set_source_files_properties(${b} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "bindings${batch}")
    math(EXPR i "${i} + 1")
  endforeach()
endfunction()

# Everything `target` links, privately or for its users, generator wrappers taken off.
function(zelua_target_links target out)
  get_target_property(type ${target} TYPE)
  set(items)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(items ${target} LINK_LIBRARIES)
  endif()
  get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
  set(links)
  foreach(item ${items} ${iface})
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item AND NOT item MATCHES "-NOTFOUND$")
      list(APPEND links ${item})
    endif()
  endforeach()
  set(${out} "${links}" PARENT_SCOPE)
endfunction()

# zelua_test(NAME <target> LIBS <libs>... [LABELS <label>])
# Tests of threaded code carry the label "threads": the tsan test preset runs those.
# One test binary over every .cpp of the calling folder, registered with CTest.
function(zelua_test)
  cmake_parse_arguments(T "" "NAME" "LIBS;LABELS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${T_NAME} ${sources})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  zelua_target_defaults(${T_NAME})
  # One label per binary: discovered tests take their properties as a flat list, so a list value
  # would be split into property names.
  set(labels unit)
  if(T_LABELS)
    list(GET T_LABELS 0 labels)
  endif()
  # The ThreadSanitizer step builds every binary labelled "threads" through one target (threads_tests).
  if(labels STREQUAL "threads")
    set_property(GLOBAL APPEND PROPERTY ZELUA_THREADS_TESTS ${T_NAME})
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ZELUA_SOURCE_DIR=${PROJECT_SOURCE_DIR}" LABELS "${labels}")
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

# zelua_fuzz_target(NAME <target> SOURCES <files>... LIBS <libs>... CORPUS <seed folder>)
# With ZELUA_FUZZ: a libFuzzer program. Otherwise: the same entry point linked with a driver that replays
# every file of the seed corpus once, registered as a test, so regressions show up in the test run.
function(zelua_fuzz_target)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_include_directories(${F_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
  if(ZELUA_FUZZ)
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${F_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
    add_test(NAME fuzz_replay_${F_NAME} COMMAND ${F_NAME} ${F_CORPUS})
    set_tests_properties(fuzz_replay_${F_NAME} PROPERTIES LABELS "fuzz")
  endif()
  set_property(GLOBAL APPEND PROPERTY ZELUA_FUZZ_TARGETS ${F_NAME})
endfunction()
