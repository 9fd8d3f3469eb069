// The smallest C++ program that answers --version like carvelin-cli: the
// yardstick for the command line's start-up.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) std::puts("carvelin-trivial 1.0");
  return 0;
}
