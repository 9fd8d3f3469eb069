// Writes the benchmark inputs as files, for the comparison with other
// programs:
//   carvelin-bench-inputs SHAPE ENCODING BYTES FILE
//   carvelin-bench-inputs --batch COUNT SHAPE ENCODING BYTES FOLDER
// The batch form writes COUNT files, each from its own seed, named
// episode-0001.smi and so on (.srt for the SubRip shapes).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <string_view>

#include "Inputs.h"

namespace {

using carvelin::bench::Encoding;
using carvelin::bench::Shape;

// Turns command-line arguments into benchmark input files on disk. Run checks the argument count,
// parses each field and then either writes one file or loops over numbered ones, handing each
// generated text to WriteFile. The exit status tells the outcomes apart: 0 when everything was
// written, 1 when generating or writing failed, 2 when the arguments were not understood.
bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing before the test flushes what is still buffered, so a write that fails only at that
  // point also counts as a failure.
  file.close();
  if (!file) std::fprintf(stderr, "carvelin-bench-inputs: cannot write %s\n", path.c_str());
  return static_cast<bool>(file);
}

int Usage() {
  std::fputs(
      "usage: carvelin-bench-inputs SHAPE ENCODING BYTES FILE\n"
      "       carvelin-bench-inputs --batch COUNT SHAPE ENCODING BYTES FOLDER\n"
      "shapes: sami srt descending shuffled spaces empty-pairs many-classes near-miss-srt\n"
      "        loose-srt\n"
      "encodings: utf8 utf8bom utf16le utf16be cp949\n",
      stderr);
  return 2;
}

bool ParseSize(const char* text, std::size_t& value) {
  char* end = nullptr;
  const unsigned long long parsed = std::strtoull(text, &end, 10);
  // Rejects text with no digits and text with anything after them: "10k" stops at the k and fails.
  if (end == text || *end != '\0') return false;
  value = static_cast<std::size_t>(parsed);
  return true;
}

int Run(int argc, char** argv) {
  const bool batch = argc > 1 && std::string_view(argv[1]) == "--batch";
  // Index of SHAPE: the batch form has --batch and COUNT ahead of it, so it needs 7 arguments in
  // argc and the single form 5.
  const int first = batch ? 3 : 1;
  if (argc != first + 4) return Usage();
  std::size_t count = 1;
  Shape shape{};
  Encoding encoding{};
  std::size_t bytes = 0;
  if ((batch && !ParseSize(argv[2], count)) || !carvelin::bench::ParseShape(argv[first], shape) ||
      !carvelin::bench::ParseEncoding(argv[first + 1], encoding) ||
      !ParseSize(argv[first + 2], bytes)) {
    return Usage();
  }
  const std::string target = argv[first + 3];
  // No seed is passed, so the default of 1 applies and the bytes equal those of episode-0001 in a
  // batch with the same arguments.
  if (!batch) return WriteFile(target, carvelin::bench::MakeInput(shape, encoding, bytes)) ? 0 : 1;

  const bool srt =
      shape == Shape::kRealisticSrt || shape == Shape::kNearMissSrt || shape == Shape::kLooseSrt;
  for (std::size_t i = 1; i <= count; ++i) {
    char name[32];
    // Four digits is a minimum width: file 12 becomes 0012, file 10000 keeps all five.
    std::snprintf(name, sizeof name, "/episode-%04zu.%s", i, srt ? "srt" : "smi");
    const auto seed = static_cast<std::uint32_t>(i);
    const std::string input = carvelin::bench::MakeInput(shape, encoding, bytes, seed);
    // The first failure ends the batch and leaves the files already written in place.
    if (!WriteFile(target + name, input)) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "carvelin-bench-inputs: %s\n", e.what());
    return 1;
  }
}
