// Writes the CP949 table that the code page conversion is compiled with: the
// build asks glibc's iconv once for every single byte and every two-byte
// pair, so that no run of the program pays for those 32,000 conversions.
// Usage: AnsiCodePageTableGen OUTPUT
#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// What iconv made of one or two bytes. With both flags false the bytes have no entry in the table.
struct Conversion {
  bool ok = false;          // the bytes made exactly one unit, not U+0000
  bool incomplete = false;  // the bytes begin a character that needs more
  unsigned unit = 0;
};

Conversion Convert(iconv_t cd, const unsigned char* bytes, std::size_t size) {
  // Puts the converter back in its initial state, so that an earlier failed or unfinished
  // conversion cannot affect this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
  std::size_t inLeft = size;
  unsigned char out[8];
  char* outPtr = reinterpret_cast<char*>(out);
  std::size_t outLeft = sizeof out;
  Conversion c;
  if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
    // EINVAL means that the input ends inside a character, which is how main recognises a lead
    // byte; an invalid sequence gives another error and leaves both flags false.
    c.incomplete = errno == EINVAL;
    return c;
  }
  // Two bytes of output are one UTF-16 unit; a surrogate pair or two characters would give four
  // and are turned down.
  if (inLeft != 0 || sizeof out - outLeft != 2) return c;
  c.unit = static_cast<unsigned>(out[0] | (out[1] << 8));
  c.ok = c.unit != 0;
  return c;
}

void AppendRow(std::string& text, const unsigned* units) {
  text += "{";
  for (unsigned k = 0; k < 256; ++k) {
    text += std::to_string(units[k]);
    text += k % 16 == 15 ? ",\n" : ",";
  }
  text += "}";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
    return 2;
  }
  // Naming the byte order keeps a byte order mark out of the output and lets Convert put the low
  // byte first on any machine.
  const iconv_t cd = iconv_open("UTF-16LE", "CP949");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "%s: iconv has no CP949 converter\n", argv[0]);
    return 1;
  }
  std::array<unsigned, 256> single{};
  std::array<unsigned, 256> leadRow{};
  std::vector<std::array<unsigned, 256>> rows;
  for (unsigned b = 1; b < 256; ++b) {
    const unsigned char in[1] = {static_cast<unsigned char>(b)};
    const Conversion c = Convert(cd, in, 1);
    if (c.ok) single[b] = c.unit;
    if (!c.incomplete) continue;
    // A new row starts as all zeros, so pairs that fail to convert stay 0. The reference holds
    // only until the next emplace_back.
    std::array<unsigned, 256>& row = rows.emplace_back();
    for (unsigned trail = 1; trail < 256; ++trail) {
      const unsigned char pair[2] = {static_cast<unsigned char>(b),
                                     static_cast<unsigned char>(trail)};
      const Conversion p = Convert(cd, pair, 2);
      if (p.ok) row[trail] = p.unit;
    }
    // The size after adding is the row's index plus one: the first lead byte gets 1, leaving 0 for
    // "begins no pair". At most 255 rows can arise, so the number fits the uint8_t written below.
    leadRow[b] = static_cast<unsigned>(rows.size());
  }
  iconv_close(cd);
  if (rows.empty()) {
    std::fprintf(stderr, "%s: iconv's CP949 converter knows no two-byte character\n", argv[0]);
    return 1;
  }

  std::string text =
      "// Written by src/platform/AnsiCodePageTableGen.cpp from glibc's iconv; not\n"
      "// to be edited (the test cp949-table-is-current says when it is out of date).\n"
      "// 0 marks \"does not map\": no byte but 00, and no pair, maps to U+0000.\n";
  text += "constexpr char16_t kSingle[256] = ";
  AppendRow(text, single.data());
  text += ";\n// 0 for a byte that begins no pair, else 1 + its row in kPairs.\n";
  text += "constexpr std::uint8_t kLeadRow[256] = ";
  AppendRow(text, leadRow.data());
  text += ";\nconstexpr char16_t kPairs[" + std::to_string(rows.size()) + "][256] = {\n";
  for (const auto& row : rows) {
    AppendRow(text, row.data());
    text += ",\n";
  }
  text += "};\n";

  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << text;
  // Closing first writes out what is still buffered, so the check below also sees a failure there;
  // the incomplete output is then removed.
  file.close();
  if (!file) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
