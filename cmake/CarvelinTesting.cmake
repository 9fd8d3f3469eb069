# Helpers that register Carvelin's tests and fuzz targets with CTest.

# carvelin_add_gtest(<name> SOURCES <files...>)
# One GoogleTest executable per test folder; every case becomes its own CTest test.
# A path of this machine as the test programs see it: under wine, the root
# of the machine's file system is drive Z:.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(CARVELIN_TEST_ROOT "Z:")
else()
  set(CARVELIN_TEST_ROOT "")
endif()

function(carvelin_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE carvelin_core carvelin_test_support
                        GTest::gtest GTest::gtest_main carvelin_options)
  target_compile_definitions(${name} PRIVATE
    CARVELIN_TEST_DATA_DIR="${CARVELIN_TEST_ROOT}${PROJECT_SOURCE_DIR}/tests/data")
  # The executable's name is each case's label, so a preset can pick whole
  # executables (the tsan preset runs only the run and command-line tests).
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "LC_ALL=C" LABELS ${name})
endfunction()

# carvelin_add_qtest(<name> SOURCE <file> [LIBS <libs...>])
# One Qt Test executable per window class, run on the offscreen platform.
function(carvelin_add_qtest name)
  cmake_parse_arguments(ARG "" "SOURCE" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCE})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE carvelin_ui Qt6::Test carvelin_options ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# carvelin_add_fuzzer(<name> SOURCES <files...>)
# Under clang with CARVELIN_BUILD_FUZZ: a libFuzzer binary. Otherwise a replay
# program that runs the target over its seed corpus as a CTest test, so the
# targets build and run with every compiler.
function(carvelin_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE carvelin_core carvelin_options)
  if(CARVELIN_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    add_test(NAME fuzz-replay-${name}
             COMMAND ${name} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  endif()
endfunction()
