# Fails unless every DLL that PROGRAM imports (as OBJDUMP -p lists them) is
# one of Windows' own, so that the program runs from any folder without a
# runtime of its own beside it.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${PROGRAM}")
endif()
set(system_dlls advapi32 comctl32 comdlg32 gdi32 kernel32 msvcrt ole32 oleaut32 shell32
    shlwapi user32)
string(REGEX MATCHALL "DLL Name: [^\r\n]+" names "${dump}")
if(NOT names)
  message(FATAL_ERROR "${PROGRAM} imports nothing: not a Windows program?")
endif()
foreach(entry IN LISTS names)
  string(REGEX REPLACE "DLL Name: (.*)\\.[dD][lL][lL]" "\\1" name "${entry}")
  string(TOLOWER "${name}" name)
  if(NOT name IN_LIST system_dlls)
    message(FATAL_ERROR "${PROGRAM} imports ${entry}, which is not a DLL of Windows itself")
  endif()
  message(STATUS "${entry}")
endforeach()
