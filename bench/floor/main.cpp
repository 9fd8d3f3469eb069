// carvelin-floor FILE...: converts each FILE as the floor does and writes
// the result beside it as FILE.floor.srt, all in one process. Exit status 0
// when every file was converted, 1 otherwise, 2 without FILE.
#include <cstdio>
#include <string>

#include "FloorConvert.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: carvelin-floor FILE...\n", stderr);
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string path = argv[i];
    if (!carvelin::floor::ConvertFile(path, path + ".floor.srt")) {
      std::fprintf(stderr, "carvelin-floor: %s failed\n", path.c_str());
      status = 1;
    }
  }
  return status;
}
