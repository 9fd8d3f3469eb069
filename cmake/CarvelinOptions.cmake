# Settings every Carvelin target shares: the language level and the warnings.
add_library(carvelin_options INTERFACE)
target_compile_features(carvelin_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(carvelin_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(CARVELIN_WERROR)
  target_compile_options(carvelin_options INTERFACE -Werror)
endif()
