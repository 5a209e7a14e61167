# cmake -DBUILD_DIR=... -DWORK_DIR=... -DPROJECT_DIR=... -DGENERATOR=... -DC_COMPILER=... -DCXX_COMPILER=...
#       -DBUILD_TYPE=... -P CheckPackage.cmake
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(f lib/libvanto.a lib/libzelua.a lib/cmake/Zelua/ZeluaConfig.cmake include/zelua/lua/ZeluaManager.h
          include/vanto/core/Engine.h bin/zelua-player)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "the install did not write ${f}")
  endif()
endforeach()

run("configure" ${CMAKE_COMMAND} -S ${PROJECT_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE})
run("build" ${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run("run" ${WORK_DIR}/build/game ${WORK_DIR}/data)
if(NOT last_output MATCHES "frames=103 found=true hashed=.")
  message(FATAL_ERROR "unexpected output of the outside game: ${last_output}")
endif()
message(STATUS "outside game: ${last_output}")
# The installed archives of a sanitizer build are large; keep them only when something failed.
file(REMOVE_RECURSE ${WORK_DIR})
