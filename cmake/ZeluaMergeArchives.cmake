# cmake -DAR=<ar> -DRANLIB=<ranlib> -DSCRIPT=<ar script> -DOUTPUT=<archive> -P ZeluaMergeArchives.cmake
# Runs an ar script (CREATE/ADDLIB/SAVE) that merges archives; ar keeps members of the same name apart.
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${AR} -M INPUT_FILE ${SCRIPT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${AR} -M ${SCRIPT} failed: ${rc}")
endif()
execute_process(COMMAND ${RANLIB} ${OUTPUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${RANLIB} ${OUTPUT} failed: ${rc}")
endif()
