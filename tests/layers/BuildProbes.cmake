# cmake -DBUILD_DIR=<dir> -DREFUSED=<targets> -DALLOWED=<targets>
#       -DFRONT_END=<folder> -DCHECK=<CheckIncludes.cmake> -P BuildProbes.cmake
# Builds each probe on its own: every REFUSED one must fail to compile and
# every ALLOWED one must compile, so a refusal is the include's doing. Then
# the front ends' include check on probes of its own.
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
# A service (media for the command line) only in a source named for it.
foreach(probe named unnamed)
  execute_process(COMMAND ${CMAKE_COMMAND} -DFOLDER=${FRONT_END}/service-${probe}
                          -DALLOWED=batch,platform -DSERVICES=media
                          -DSTAMP=${FRONT_END}/checked -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(probe STREQUAL "named" AND NOT result EQUAL 0)
    string(APPEND wrong "a service included in the source named for it failed the check\n")
  elseif(probe STREQUAL "unnamed" AND result EQUAL 0)
    string(APPEND wrong "a service included in another source passed the check\n")
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR "${wrong}")
endif()
