/*
 * Builds synthetic subtitle files of a chosen shape, encoding and approximate size. MakeInput
 * calls MakeText, which seeds one Random and runs the generator for the shape; that appends UTF-8
 * text up to about the size asked for, and Encode turns it into the wanted bytes. If the encoded
 * size is off by more than 2 percent, both steps run once more with a scaled size. The random
 * draws happen in a fixed order, so the same arguments give the same bytes; adding or moving a
 * draw changes the inputs and makes timings incomparable with earlier ones.
 */
#include "Inputs.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace carvelin::bench {
namespace {

// splitmix64: the same sequence on every machine and standard library,
// which std::uniform_int_distribution does not promise.
class Random {
 public:
  // The product is taken in 64 bits, which spreads neighbouring seeds far apart; adding 1 makes
  // seed 0 start from state 1.
  explicit Random(std::uint32_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint64_t Next() {
    // The state steps by an odd constant, so it visits all 2^64 values before it repeats. The
    // lines below mix only the output and leave the state alone.
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A number in [0, n).
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
  // True once in n draws on average. It consumes a draw either way, and n must not be zero.
  bool OneIn(std::size_t n) { return Below(n) == 0; }

 private:
  std::uint64_t m_state;
};

// Words and markup must stay within what CP949 can write, since ToCp949 throws on text that it
// cannot convert.
constexpr std::array<std::string_view, 56> kKoreanWords = {
    "안녕하세요", "오늘",       "날씨가",     "정말",   "좋네요", "우리",   "같이",
    "가요",       "무슨",       "일이야",     "괜찮아", "조금만", "기다려", "어디",
    "가는",       "거야",       "지금",       "바로",   "여기서", "만나자", "고마워",
    "미안해",     "사랑해",     "그래서",     "그런데", "아니",   "진짜",   "모르겠어",
    "내일",       "다시",       "이야기하자", "집에",   "빨리",   "와",     "선생님",
    "친구",       "학교",       "회사",       "시간이", "없어",   "배고파", "밥",
    "먹자",       "물론이지",   "정말로",     "대단해", "조심해", "문제",   "없어요",
    "알겠습니다", "감사합니다", "어머니",     "아버지", "형",     "누나",   "동생"};

constexpr std::array<std::string_view, 56> kEnglishWords = {
    "hello",   "today",    "the",     "weather",  "is",         "really", "nice",   "let's",
    "go",      "together", "what",    "happened", "it's",       "okay",   "wait",   "a",
    "moment",  "where",    "are",     "you",      "going",      "now",    "right",  "here",
    "meet",    "me",       "thanks",  "sorry",    "I",          "love",   "so",     "but",
    "no",      "don't",    "know",    "tomorrow", "again",      "talk",   "home",   "hurry",
    "teacher", "friend",   "school",  "office",   "time",       "hungry", "eat",    "of",
    "course",  "great",    "careful", "problem",  "understood", "mother", "father", "sister"};

constexpr std::array<std::string_view, 4> kSentenceEnds = {".", "?", "!", "..."};

constexpr std::string_view kSamiHead =
    "<SAMI>\r\n<HEAD>\r\n<TITLE>Episode</TITLE>\r\n<SAMIParam>\r\n"
    "  Metrics {time:ms;}\r\n  Spec {MSFT:1.0;}\r\n</SAMIParam>\r\n"
    "<STYLE TYPE=\"text/css\">\r\n<!--\r\n"
    "P { margin-left:8pt; margin-right:8pt; margin-bottom:2pt; margin-top:2pt;\r\n"
    "    text-align:center; font-size:20pt; font-family:굴림, Arial;\r\n"
    "    font-weight:bold; color:#f0f0f0; }\r\n"
    ".KRCC { Name:한국어; lang:ko-KR; SAMIType:CC; }\r\n"
    ".ENCC { Name:English; lang:en-US; SAMIType:CC; }\r\n"
    "-->\r\n</STYLE>\r\n</HEAD>\r\n<BODY>\r\n";
constexpr std::string_view kSamiTail = "</BODY>\r\n</SAMI>\r\n";

template <std::size_t N>
void AppendSentence(std::string& out, Random& random, const std::array<std::string_view, N>& words,
                    bool decorate) {
  const std::size_t count = 2 + random.Below(5);
  // A fontAt equal to count means no font tag, as i never gets there. Without decorate the short
  // circuit skips both draws, so plain sentences use fewer random numbers.
  const std::size_t fontAt = decorate && random.OneIn(6) ? random.Below(count) : count;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += ' ';
    if (i == fontAt) out += "<font color=\"#ffff00\">";
    out += words[random.Below(N)];
    if (i == fontAt) out += "</font>";
  }
  out += kSentenceEnds[random.Below(kSentenceEnds.size())];
}

// One or two lines of caption markup, sometimes in italics.
template <std::size_t N>
void AppendCaption(std::string& out, Random& random, const std::array<std::string_view, N>& words) {
  const bool italic = random.OneIn(12);
  if (italic) out += "<i>";
  AppendSentence(out, random, words, true);
  if (random.OneIn(3)) {
    out += "<br>\r\n";
    AppendSentence(out, random, words, true);
  }
  if (italic) out += "</i>";
  out += "\r\n";
}

void AppendSync(std::string& out, std::uint64_t start, std::string_view cls) {
  out += "<SYNC Start=";
  out += std::to_string(start);
  out += "><P Class=";
  out += cls;
  out += '>';
}

// The size is tested once per group of captions, so the text can pass bytes by part of a group,
// and the closing tags come on top.
void MakeRealisticSami(std::string& out, std::size_t bytes, Random& random) {
  out += kSamiHead;
  std::uint64_t t = 1000;
  while (out.size() < bytes) {
    AppendSync(out, t, "KRCC");
    out += "\r\n";
    AppendCaption(out, random, kKoreanWords);
    // About half of the groups put both languages under one SYNC; the others repeat the SYNC with
    // the same time, so that both layouts occur.
    if (random.OneIn(2)) {
      out += "<P Class=ENCC>\r\n";
    } else {
      AppendSync(out, t, "ENCC");
      out += "\r\n";
    }
    AppendCaption(out, random, kEnglishWords);
    // The caption stays for 800 to 3999 ms. Three times in four both classes are then cleared and
    // a gap of 100 to 2099 ms follows; otherwise the next caption replaces this one directly.
    t += 800 + random.Below(3200);
    if (!random.OneIn(4)) {
      AppendSync(out, t, "KRCC");
      out += "&nbsp;\r\n";
      AppendSync(out, t, "ENCC");
      out += "&nbsp;\r\n";
      t += 100 + random.Below(2000);
    }
  }
  out += kSamiTail;
}

// A SubRip time, hh:mm:ss,mmm; loose, as other tools write it: the hours
// without a leading zero and a period for the comma.
void AppendSrtTime(std::string& out, std::uint64_t ms, bool loose = false) {
  const auto two = [&out](std::uint64_t v) {
    out += static_cast<char>('0' + v / 10);
    out += static_cast<char>('0' + v % 10);
  };
  if (loose) {
    out += std::to_string(ms / 3600000 % 100);
  } else {
    two(ms / 3600000 % 100);
  }
  out += ':';
  two(ms / 60000 % 60);
  out += ':';
  two(ms / 1000 % 60);
  out += loose ? '.' : ',';
  out += static_cast<char>('0' + ms / 100 % 10);
  // With the digit before it this makes three: 3723045 ms gives 01:02:03,045, or 1:02:03.045 when
  // loose.
  two(ms % 100);
}

void MakeRealisticSrt(std::string& out, std::size_t bytes, Random& random, bool loose) {
  std::uint64_t t = 1000;
  for (std::uint64_t n = 1; out.size() < bytes; ++n) {
    out += std::to_string(n);
    out += "\r\n";
    const std::uint64_t end = t + 800 + random.Below(3200);
    AppendSrtTime(out, t, loose);
    out += " --> ";
    AppendSrtTime(out, end, loose);
    out += "\r\n";
    AppendSentence(out, random, kKoreanWords, false);
    out += "\r\n";
    if (!random.OneIn(3)) {
      AppendSentence(out, random, kEnglishWords, false);
      out += "\r\n";
    }
    // The blank line ends the block; without it the next number would read as caption text.
    out += "\r\n";
    // Hours have two digits in a timing line: long archives start over.
    t = (end + 100 + random.Below(2000)) % (100ull * 3600000);
  }
}

void MakeOrderedCaptions(std::string& out, std::size_t bytes, Random& random, bool shuffled) {
  out += kSamiHead;
  constexpr std::size_t kPerTenMiB = 100000;
  // Scales the number of captions with the size: 1 MiB gives 10000 captions of 104 bytes each. At
  // least one is kept, because the division below and the count - 1 in the shuffle need a count
  // above zero.
  const std::size_t count = std::max<std::size_t>(
      1, static_cast<std::size_t>(static_cast<double>(bytes) * kPerTenMiB / (10 << 20)));
  const std::size_t perCaption = bytes / count;
  std::vector<std::uint64_t> starts(count);
  // Start times fall by a second per caption: a count of 3 gives 3000, 2000, 1000, all distinct.
  for (std::size_t i = 0; i < count; ++i) starts[i] = (count - i) * 1000;
  if (shuffled) {
    // A Fisher-Yates shuffle: each place, from the last down, swaps with one at or before it, so
    // every start time still occurs exactly once.
    for (std::size_t i = count - 1; i > 0; --i) std::swap(starts[i], starts[random.Below(i + 1)]);
  }
  for (std::uint64_t start : starts) {
    const std::size_t begin = out.size();
    AppendSync(out, start, "KRCC");
    while (out.size() - begin + 2 < perCaption) {
      out += kKoreanWords[random.Below(kKoreanWords.size())];
      out += ' ';
    }
    out += "\r\n";
  }
  out += kSamiTail;
}

void MakeMillionSpaces(std::string& out, std::size_t bytes) {
  out += kSamiHead;
  // A run is a million spaces, or as many as bytes when that is smaller, but not fewer than 64.
  const std::size_t run = std::min<std::size_t>(1000000, std::max<std::size_t>(bytes, 64));
  std::uint64_t t = 1000;
  while (out.size() < bytes) {
    AppendSync(out, t, "KRCC");
    out += "\r\n시작";
    // The spaces sit between the word and the line end, so trimming that line has to cross the
    // whole run.
    out.append(run, ' ');
    out += "\r\n끝\r\n";
    AppendSync(out, t + 500, "KRCC");
    out += "&nbsp;\r\n";
    t += 1000;
  }
  out += kSamiTail;
}

void MakeEmptyStylePairs(std::string& out, std::size_t bytes, Random& random) {
  // Once empty pairs are removed, the last piece alone leaves visible text; it keeps the captions
  // from being nothing but markup.
  static constexpr std::array<std::string_view, 8> kPieces = {"<i></i>",
                                                              "<b> </b>",
                                                              "<u>\r\n</u>",
                                                              "<font color=\"#ffff00\"></font>",
                                                              "<b><i></i></b>",
                                                              "<i><b> </b></i>",
                                                              "<FONT COLOR=red> </FONT>",
                                                              "말 "};
  constexpr std::size_t kCaption = 64 << 10;
  out += kSamiHead;
  std::uint64_t t = 1000;
  while (out.size() < bytes) {
    AppendSync(out, t, "KRCC");
    const std::size_t begin = out.size();
    // A caption grows to about 64 KiB, so that many pairs pile up within one caption; the second
    // test stops the last caption early once the file is full.
    while (out.size() - begin < kCaption && out.size() < bytes) {
      out += kPieces[random.Below(kPieces.size())];
    }
    out += "\r\n";
    t += 1000;
  }
  out += kSamiTail;
}

void MakeManyClasses(std::string& out, std::size_t bytes, Random& random) {
  out += kSamiHead;
  std::uint64_t t = 1000;
  for (std::size_t n = 0; out.size() < bytes; ++n) {
    // Each caption brings a class of its own, C0, C1 and so on, none of them declared in the
    // head's style sheet.
    std::string cls = "C";
    cls += std::to_string(n);
    AppendSync(out, t, cls);
    out += "\r\n";
    AppendSentence(out, random, kKoreanWords, false);
    out += "\r\n";
    t += 1000;
  }
  out += kSamiTail;
}

void MakeLargeStyleSheet(std::string& out, std::size_t bytes, Random& random) {
  static constexpr std::array<std::string_view, 8> kLanguages = {"ko-KR", "en-US", "ja-JP", "zh",
                                                                 "fr-FR", "de",    "es-ES", "kor"};
  out += "<SAMI>\r\n<HEAD>\r\n<STYLE TYPE=\"text/css\">\r\n<!--\r\n";
  std::size_t classes = 0;
  // The style sheet takes about nine tenths of the file and the captions the rest. Subtracting a
  // tenth avoids multiplying bytes by 9, which could overflow.
  for (; out.size() < bytes - bytes / 10; ++classes) {
    // Splits the sheet into comment blocks of 50 classes; the first pass closes the block opened
    // above while it is still empty.
    if (classes % 50 == 0) out += "-->\r\n<!--\r\n";
    out += ".C" + std::to_string(classes) + " { Name: Class " + std::to_string(classes) +
           "; /* margin-left: 8pt; */ lang: " +
           std::string(kLanguages[random.Below(kLanguages.size())]) +
           "; SAMIType: CC; font-family: Arial; }\r\n";
  }
  out += "-->\r\n</STYLE>\r\n</HEAD>\r\n<BODY>\r\n";
  std::uint64_t t = 1000;
  // Captions walk through the classes in order and wrap back to C0. The remainder is never taken
  // by zero: a size too small for a single class is already exceeded by the markup above, so the
  // loop does not run.
  for (std::size_t n = 0; out.size() < bytes; n = (n + 1) % classes) {
    AppendSync(out, t, "C" + std::to_string(n));
    out += "\r\n";
    AppendSentence(out, random, kEnglishWords, false);
    out += "\r\n";
    t += 1000;
  }
  out += kSamiTail;
}

void MakeNearMissSrt(std::string& out, std::size_t bytes, Random& random) {
  static constexpr std::array<std::string_view, 4> kNearMisses = {
      "00:00:01.000 --> 00:00:02.00", "0:00:01,000 --> 0:00:02,00", "00:00:01,000 -> 00:00:02,000",
      "00:00:01,000 --> 00:00:02,00"};
  for (std::uint64_t n = 1; out.size() < bytes; ++n) {
    out += std::to_string(n);
    out += "\r\n";
    // Every hundredth block has a true timing line, such as 00:01:40,000 --> 00:01:40,900 for n =
    // 100, so larger files still hold some captions.
    if (n % 100 == 0) {
      AppendSrtTime(out, n * 1000);
      out += " --> ";
      AppendSrtTime(out, n * 1000 + 900);
    } else {
      out += kNearMisses[random.Below(kNearMisses.size())];
    }
    out += "\r\n";
    AppendSentence(out, random, kEnglishWords, false);
    out += "\r\n\r\n";
  }
}

void AppendUtf16(std::string& out, char32_t c, bool bigEndian) {
  const auto unit = [&](std::uint32_t u) {
    const char lo = static_cast<char>(u & 0xFF);
    const char hi = static_cast<char>(u >> 8);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  };
  if (c >= 0x10000) {
    unit(0xD800 + ((c - 0x10000) >> 10));
    unit(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    unit(c);
  }
}

std::string ToUtf16(std::string_view utf8, bool bigEndian) {
  std::string out;
  // One UTF-8 byte becomes at most two bytes here and the byte-order mark takes two more, so the
  // string never has to grow.
  out.reserve(utf8.size() * 2 + 2);
  AppendUtf16(out, 0xFEFF, bigEndian);
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // The shift gives the mask for the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. ED 95
    // 9C yields 0xD, then 0x355, then 0xD55C.
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    AppendUtf16(out, c, bigEndian);
    i += length;
  }
  return out;
}

std::string ToCp949(std::string_view utf8) {
  iconv_t cd = iconv_open("CP949", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv has no CP949");
  // No character needs more bytes in CP949 than in UTF-8, so the input's size is enough room.
  std::string out(utf8.size() + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* to = out.data();
  std::size_t toLeft = out.size();
  const std::size_t result = iconv(cd, &in, &inLeft, &to, &toLeft);
  // Closed before the result is tested, so that the throw below does not leak the converter.
  iconv_close(cd);
  if (result == static_cast<std::size_t>(-1)) {
    throw std::runtime_error("text cannot be written as CP949");
  }
  out.resize(out.size() - toLeft);
  return out;
}

template <typename T>
struct Named {
  std::string_view name;
  T value;
};

// Read in both directions, by ShapeName and ParseShape. A shape without a row here would be named
// "?" and could not be parsed.
constexpr std::array<Named<Shape>, 10> kShapes = {{
    {"sami", Shape::kRealisticSami},
    {"srt", Shape::kRealisticSrt},
    {"descending", Shape::kDescendingCaptions},
    {"shuffled", Shape::kShuffledCaptions},
    {"spaces", Shape::kMillionSpaces},
    {"empty-pairs", Shape::kEmptyStylePairs},
    {"many-classes", Shape::kManyClasses},
    {"near-miss-srt", Shape::kNearMissSrt},
    {"loose-srt", Shape::kLooseSrt},
    {"style-sheet", Shape::kLargeStyleSheet},
}};

constexpr std::array<Named<Encoding>, 5> kEncodings = {{
    {"utf8", Encoding::kUtf8},
    {"utf8bom", Encoding::kUtf8Bom},
    {"utf16le", Encoding::kUtf16Le},
    {"utf16be", Encoding::kUtf16Be},
    {"cp949", Encoding::kCp949},
}};

template <typename T, std::size_t N>
std::string_view NameOf(const std::array<Named<T>, N>& table, T value) {
  for (const auto& entry : table) {
    if (entry.value == value) return entry.name;
  }
  return "?";
}

template <typename T, std::size_t N>
bool ValueOf(const std::array<Named<T>, N>& table, std::string_view name, T& value) {
  // The match is exact, case included, and value stays as it was when no name fits.
  for (const auto& entry : table) {
    if (entry.name == name) {
      value = entry.value;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string_view ShapeName(Shape shape) { return NameOf(kShapes, shape); }
std::string_view EncodingName(Encoding encoding) { return NameOf(kEncodings, encoding); }
bool ParseShape(std::string_view name, Shape& shape) { return ValueOf(kShapes, name, shape); }
bool ParseEncoding(std::string_view name, Encoding& encoding) {
  return ValueOf(kEncodings, name, encoding);
}

std::string MakeText(Shape shape, std::size_t bytes, std::uint32_t seed) {
  Random random(seed);
  std::string out;
  out.reserve(bytes + (64 << 10));
  switch (shape) {
    case Shape::kRealisticSami:
      MakeRealisticSami(out, bytes, random);
      break;
    case Shape::kRealisticSrt:
      MakeRealisticSrt(out, bytes, random, false);
      break;
    case Shape::kDescendingCaptions:
      MakeOrderedCaptions(out, bytes, random, false);
      break;
    case Shape::kShuffledCaptions:
      MakeOrderedCaptions(out, bytes, random, true);
      break;
    case Shape::kMillionSpaces:
      MakeMillionSpaces(out, bytes);
      break;
    case Shape::kEmptyStylePairs:
      MakeEmptyStylePairs(out, bytes, random);
      break;
    case Shape::kManyClasses:
      MakeManyClasses(out, bytes, random);
      break;
    case Shape::kNearMissSrt:
      MakeNearMissSrt(out, bytes, random);
      break;
    case Shape::kLooseSrt:
      MakeRealisticSrt(out, bytes, random, true);
      break;
    case Shape::kLargeStyleSheet:
      MakeLargeStyleSheet(out, bytes, random);
      break;
  }
  return out;
}

std::string Encode(std::string_view utf8, Encoding encoding) {
  switch (encoding) {
    case Encoding::kUtf8:
      return std::string(utf8);
    // UTF-16 output always starts with a byte-order mark, UTF-8 only in this case, and CP949 has
    // none.
    case Encoding::kUtf8Bom: {
      std::string out = "\xEF\xBB\xBF";
      out += utf8;
      return out;
    }
    case Encoding::kUtf16Le:
      return ToUtf16(utf8, false);
    case Encoding::kUtf16Be:
      return ToUtf16(utf8, true);
    case Encoding::kCp949:
      return ToCp949(utf8);
  }
  return std::string(utf8);
}

std::string MakeInput(Shape shape, Encoding encoding, std::size_t bytes, std::uint32_t seed) {
  std::string encoded = Encode(MakeText(shape, bytes, seed), encoding);
  // Scale once so that the encoded file, not its UTF-8 text, has the size
  // asked for: Korean text takes 3 bytes in UTF-8 but 2 in the others.
  const double ratio = static_cast<double>(encoded.size()) / static_cast<double>(bytes);
  if (ratio > 1.02 || ratio < 0.98) {
    // With bytes at 1000000 and 1600000 bytes encoded, ratio is 1.6 and scaled is 625000. The text
    // is made anew from the same seed, and the second result is taken as it comes, so the size is
    // close but not exact.
    const auto scaled = static_cast<std::size_t>(static_cast<double>(bytes) / ratio);
    encoded = Encode(MakeText(shape, scaled, seed), encoding);
  }
  return encoded;
}

}  // namespace carvelin::bench
