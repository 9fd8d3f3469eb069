// The yardstick for the command line's start-up: the canonical trivial C++
// program, which prints its version through the standard streams and so
// loads the C++ runtime as every C++ program does.
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) std::cout << "carvelin-trivial 1.0\n";
  return 0;
}
