// The code page conversion against glibc's own CP949 converter: the same
// units for every valid text, and one U+FFFD for each byte that begins no
// character, with conversion going on at the next byte. The table that every
// platform decodes with is checked here, where iconv is.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "textfile/AnsiDecoder.h"

namespace carvelin {
namespace {

std::u16string Decode(const std::vector<std::uint8_t>& bytes) {
  std::u16string out(bytes.size(), u'\0');
  out.resize(DecodeAnsi(bytes.data(), bytes.size(), out.data()));
  return out;
}

// glibc's converter, one character at a time.
class Iconv {
 public:
  Iconv() : m_cd(iconv_open("UTF-16LE", "CP949")) {}
  ~Iconv() {
    if (Ok()) iconv_close(m_cd);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

  // The units iconv makes of size bytes; nothing when it refuses them or
  // leaves any of them unconverted.
  std::optional<std::u16string> Convert(const std::uint8_t* bytes, std::size_t size) {
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    std::vector<char> buffer(2 * size + 8);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
    std::size_t inLeft = size;
    char* out = buffer.data();
    std::size_t outLeft = buffer.size();
    if (iconv(m_cd, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
      return std::nullopt;
    }
    std::u16string units;
    for (const char* p = buffer.data(); p < out; p += 2) {
      units += static_cast<char16_t>(static_cast<unsigned char>(p[0]) |
                                     static_cast<unsigned char>(p[1]) << 8);
    }
    return units;
  }

 private:
  iconv_t m_cd;
};

// The reference: up to the first zero byte, each position gives what iconv
// makes of its one byte, else of it and the byte behind it, else U+FFFD and
// the next byte is read afresh.
std::u16string Reference(const std::vector<std::uint8_t>& bytes) {
  Iconv cp949;
  EXPECT_TRUE(cp949.Ok()) << "iconv has no CP949";
  std::size_t size = 0;
  while (size < bytes.size() && bytes[size] != 0) ++size;
  std::u16string out;
  for (std::size_t i = 0; i < size;) {
    if (auto one = cp949.Convert(&bytes[i], 1); one && one->size() == 1) {
      out += *one;
      i += 1;
    } else if (auto two = i + 1 < size ? cp949.Convert(&bytes[i], 2) : std::nullopt;
               two && two->size() == 1) {
      out += *two;
      i += 2;
    } else {
      out += u'\uFFFD';
      i += 1;
    }
  }
  return out;
}

// Every lead byte with every trail byte, and each byte alone and at the end.
void ExpectEveryPairMatchesIconv() {
  for (unsigned lead = 1; lead < 256; ++lead) {
    SCOPED_TRACE(lead);
    const std::vector<std::uint8_t> alone = {static_cast<std::uint8_t>(lead)};
    ASSERT_EQ(Decode(alone), Reference(alone));
    for (unsigned trail = 0; trail < 256; ++trail) {
      const std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(lead),
                                               static_cast<std::uint8_t>(trail), 'z'};
      ASSERT_EQ(Decode(bytes), Reference(bytes)) << "trail " << trail;
    }
  }
}

TEST(AnsiCodePage, EveryPairMatchesIconv) { ExpectEveryPairMatchesIconv(); }

// A text of every character the code page has, in one piece: the same
// units as iconv gives for the whole text at once.
TEST(AnsiCodePage, ValidTextMatchesIconv) {
  Iconv cp949;
  ASSERT_TRUE(cp949.Ok());
  std::vector<std::uint8_t> text;
  for (unsigned b = 1; b < 0x80; ++b) text.push_back(static_cast<std::uint8_t>(b));
  for (unsigned lead = 0x81; lead < 0xFF; ++lead) {
    for (unsigned trail = 1; trail < 256; ++trail) {
      const std::uint8_t pair[2] = {static_cast<std::uint8_t>(lead),
                                    static_cast<std::uint8_t>(trail)};
      if (auto unit = cp949.Convert(pair, 2); unit && unit->size() == 1)
        text.insert(text.end(), pair, pair + 2);
    }
  }
  ASSERT_GT(text.size(), 2u * 17000);  // every Hangul syllable and Hanja
  const std::optional<std::u16string> expected = cp949.Convert(text.data(), text.size());
  ASSERT_TRUE(expected.has_value());
  EXPECT_EQ(Decode(text), *expected);
}

TEST(AnsiCodePage, RandomBytesMatchIconv) {
  std::mt19937 random(949);
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::uint8_t> bytes(random() % 64);
    // Mostly high bytes, so that most positions begin a pair.
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random() % 4 ? 0x80 | random() : random());
    ASSERT_EQ(Decode(bytes), Reference(bytes)) << "round " << round;
  }
}

// The conversion is the same whatever locale the process runs in.
TEST(AnsiCodePage, IgnoresTheLocale) {
  const std::string old = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "tr_TR.UTF-8") == nullptr)
    GTEST_SKIP() << "tr_TR.UTF-8 is not installed";
  ExpectEveryPairMatchesIconv();
  std::setlocale(LC_ALL, old.c_str());
}

}  // namespace
}  // namespace carvelin
