# cmake -DBUILD_DIR=<dir> -DREFUSED=<targets> -DALLOWED=<targets>
#       -DFRONT_END=<folder> -DCHECK=<CheckIncludes.cmake> -P BuildProbes.cmake
# Builds each probe on its own: every REFUSED one must fail to compile and
# every ALLOWED one must compile, so a refusal is the include's doing.
cmake_minimum_required(VERSION 3.25)
set(wrong "")
foreach(expect REFUSED ALLOWED)
  foreach(target IN LISTS ${expect})
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(expect STREQUAL "REFUSED" AND result EQUAL 0)
      string(APPEND wrong "${target} compiled\n")
    elseif(expect STREQUAL "ALLOWED" AND NOT result EQUAL 0)
      string(APPEND wrong "${target} did not compile:\n${output}\n")
    endif()
  endforeach()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DFOLDER=${FRONT_END} -DALLOWED=batch,platform
                        -DSTAMP=${FRONT_END}/checked -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(result EQUAL 0)
  string(APPEND wrong "a front end including textfile passed the include check\n")
endif()
if(wrong)
  message(FATAL_ERROR "${wrong}")
endif()
