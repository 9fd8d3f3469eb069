# Runs GENERATOR OUTPUT and fails unless OUTPUT equals CHECKED_IN byte for
# byte: a checked-in generated file is what its generator writes today.
execute_process(COMMAND ${GENERATOR} ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed (${result})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${CHECKED_IN}
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${CHECKED_IN} is out of date; regenerate it with: ${GENERATOR} ${CHECKED_IN}")
endif()
