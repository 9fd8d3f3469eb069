# Settings every Carvelin target shares: the language level and the warnings.
add_library(carvelin_options INTERFACE)
target_compile_features(carvelin_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(carvelin_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
# g++ 12 reports std::string copies at -O3 as overlapping memcpy calls that
# cannot happen (a known false positive of its -Wrestrict); it would make
# release builds fail under -Werror while debug builds pass.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(carvelin_options INTERFACE -Wno-restrict)
endif()
if(CARVELIN_WERROR)
  target_compile_options(carvelin_options INTERFACE -Werror)
endif()
