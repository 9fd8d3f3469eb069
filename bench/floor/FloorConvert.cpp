/*
 * Turns a subtitle file into UTF-8 in three steps: ReadAll loads the bytes and puts two zero bytes
 * behind them, Decode picks the encoding and writes UTF-16 units with folded line ends, and
 * EncodeUtf8 passes the result block by block to an IBlockSink. The UTF-8 code looks ahead without
 * a bounds check for up to two bytes and leans on those zero bytes. The CP949 converter is static
 * and carries state, so two threads must not decode at once.
 */
#include "FloorConvert.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace carvelin::floor {
namespace {

constexpr char16_t kCr = u'\r';
constexpr char16_t kReplacement = 0xFFFD;

// Checks the lead bytes and the number of continuation bytes behind each, not the code points they
// spell. Plain ASCII and empty input pass, so CP949 is tried only for bytes that break this
// pattern.
bool PassesUtf8Test(const std::uint8_t* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size;) {
    const std::uint8_t b = bytes[i];
    std::size_t follow;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC0 && b <= 0xDF) {
      follow = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      follow = 2;
    } else if (b >= 0xF0 && b <= 0xF7) {
      follow = 3;
    } else {
      return false;
    }
    // The zero bytes behind the data end a form cut short.
    for (std::size_t k = 1; k <= follow; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
    }
    i += follow + 1;
  }
  return true;
}

std::size_t DecodeUtf8(const std::uint8_t* p, std::size_t size, char16_t* out) {
  char16_t* o = out;
  for (std::size_t i = 0; i < size;) {
    const std::uint8_t b = p[i];
    if (b < 0x80) {
      if (b == '\r') {
        *o++ = kCr;
        i += p[i + 1] == '\n' ? 2 : 1;
      } else {
        *o++ = b == '\n' ? kCr : b;
        ++i;
      }
    } else if (b >= 0xC0 && b <= 0xDF) {
      *o++ = static_cast<char16_t>(((b & 0x1F) << 6) | (p[i + 1] & 0x3F));
      i += 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      *o++ =
          static_cast<char16_t>(((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
      i += 3;
    } else if (b >= 0xF0 && b <= 0xF4 && i + 3 < size) {
      // Only two zero bytes follow the data, so this longest form needs the bounds check above. F0
      // 9F 98 80 gives c = 0x1F600; less 0x10000 that is 0xF600, whose upper and lower ten bits
      // make the pair D83D DE00.
      const std::uint32_t c = ((b & 0x07u) << 18) | ((p[i + 1] & 0x3Fu) << 12) |
                              ((p[i + 2] & 0x3Fu) << 6) | (p[i + 3] & 0x3Fu);
      *o++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      *o++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
      i += 4;
    } else {
      *o++ = kReplacement;
      ++i;
    }
  }
  return static_cast<std::size_t>(o - out);
}

std::size_t DecodeUtf16Le(const std::uint8_t* p, std::size_t size, char16_t* out) {
  char16_t* o = out;
  // An odd last byte belongs to no unit and is dropped.
  const std::size_t units = size / 2;
  for (std::size_t i = 0; i < units; ++i) {
    const auto u = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    if (u == kCr) {
      *o++ = kCr;
      if (i + 1 < units && p[2 * i + 2] == '\n' && p[2 * i + 3] == 0) ++i;
    } else {
      *o++ = u == u'\n' ? kCr : u;
    }
  }
  return static_cast<std::size_t>(o - out);
}

iconv_t Cp949Converter() {
  // Opened on first use and kept for the life of the process, so a run over many files pays for it
  // once; a failed open is remembered too. Naming the byte order keeps iconv from writing a
  // byte-order mark.
  static const iconv_t converter = iconv_open("UTF-16LE", "CP949");
  return converter;
}

// iconv cannot fold line ends, so they are folded in place behind it.
std::size_t FoldLineEnds(char16_t* text, std::size_t size) {
  // w never passes r, so no unit is overwritten before it is read. The units a, CR, LF, b, LF
  // become a, CR, b, CR, and 4 is returned.
  std::size_t w = 0;
  for (std::size_t r = 0; r < size; ++r) {
    const char16_t u = text[r];
    if (u == kCr && r + 1 < size && text[r + 1] == u'\n') ++r;
    text[w++] = u == u'\n' ? kCr : u;
  }
  return w;
}

bool DecodeCp949(const std::uint8_t* p, std::size_t size, char16_t* out, std::size_t& count) {
  const iconv_t converter = Cp949Converter();
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  // Puts the shared converter back into its initial state, whatever the previous call left behind.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char* in = reinterpret_cast<char*>(const_cast<std::uint8_t*>(p));
  std::size_t inLeft = size;
  char* to = reinterpret_cast<char*>(out);
  std::size_t toLeft = size * sizeof(char16_t);
  while (inLeft > 0) {
    if (iconv(converter, &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1)) break;
    // Both errors leave in at the offending byte with everything before it converted; EINVAL means
    // a character cut short by the end of the data. For 41 FF 42 the first call writes A and
    // stops, FF becomes U+FFFD, and the second call writes B.
    if (errno != EILSEQ && errno != EINVAL) return false;
    // A byte that starts no character: mark it and go on behind it.
    const char16_t replacement = kReplacement;
    std::memcpy(to, &replacement, sizeof replacement);
    to += sizeof replacement;
    toLeft -= sizeof replacement;
    ++in;
    --inLeft;
  }
  count = FoldLineEnds(out, static_cast<std::size_t>(to - reinterpret_cast<char*>(out)) / 2);
  return true;
}

class FileSink final : public IBlockSink {
 public:
  explicit FileSink(int fd) : m_fd(fd) {}
  bool Write(const std::uint8_t* bytes, std::size_t size) override {
    while (size > 0) {
      const ssize_t n = ::write(m_fd, bytes, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int m_fd;
};

// Reads the whole file into size + 2 bytes, the last two zero; the data
// bytes are never zero-filled first.
bool ReadAll(const std::string& path, std::unique_ptr<std::uint8_t[]>& bytes, std::size_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  bool ok = ::fstat(fd, &status) == 0;
  if (ok) {
    size = static_cast<std::size_t>(status.st_size);
    bytes.reset(new (std::nothrow) std::uint8_t[size + 2]);
    ok = bytes != nullptr;
  }
  std::size_t done = 0;
  while (ok && done < size) {
    const ssize_t n = ::read(fd, bytes.get() + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (!ok) return false;
  // When the file ends sooner than fstat said, done is below size, and the zero bytes must sit
  // directly behind the bytes that arrived.
  size = done;
  bytes[size] = 0;
  bytes[size + 1] = 0;
  return true;
}

}  // namespace

bool Decode(const std::uint8_t* bytes, std::size_t size, Text& out) {
  // Every byte gives at most one unit, every pair of UTF-16 bytes one.
  const auto allocate = [&out](std::size_t units) {
    out.units.reset(new (std::nothrow) char16_t[units + 1]);
    return out.units != nullptr;
  };
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    if (!allocate(size / 2)) return false;
    out.size = DecodeUtf16Le(bytes + 2, size - 2, out.units.get());
  } else if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    if (!allocate(size)) return false;
    out.size = DecodeUtf8(bytes + 3, size - 3, out.units.get());
  } else if (PassesUtf8Test(bytes, size)) {
    if (!allocate(size)) return false;
    out.size = DecodeUtf8(bytes, size, out.units.get());
  } else if (!allocate(size) || !DecodeCp949(bytes, size, out.units.get(), out.size)) {
    return false;
  }
  return true;
}

bool EncodeUtf8(const char16_t* units, std::size_t count, IBlockSink& sink) {
  std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[kBlockSize]);
  if (!block) return false;
  std::uint8_t* const begin = block.get();
  // One unit adds at most 4 bytes, so a position below limit has room for it and one check per
  // unit is enough.
  std::uint8_t* const limit = begin + kBlockSize - 4;
  std::uint8_t* o = begin;
  *o++ = 0xEF;
  *o++ = 0xBB;
  *o++ = 0xBF;
  for (std::size_t i = 0; i < count; ++i) {
    if (o >= limit) {
      if (!sink.Write(begin, static_cast<std::size_t>(o - begin))) return false;
      o = begin;
    }
    const char16_t u = units[i];
    if (u < 0x80) {
      *o++ = static_cast<std::uint8_t>(u);
      if (u == kCr) *o++ = '\n';
    } else if (u < 0x800) {
      *o++ = static_cast<std::uint8_t>(0xC0 | (u >> 6));
      *o++ = static_cast<std::uint8_t>(0x80 | (u & 0x3F));
    } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 &&
               units[i + 1] <= 0xDFFF) {
      // The pair is one character, so ++i consumes its low half. D83D DE00 gives 0x10000 + 0xF400
      // + 0x200 = 0x1F600.
      const std::uint32_t c = 0x10000 + ((u - 0xD800u) << 10) + (units[++i] - 0xDC00u);
      *o++ = static_cast<std::uint8_t>(0xF0 | (c >> 18));
      *o++ = static_cast<std::uint8_t>(0x80 | ((c >> 12) & 0x3F));
      *o++ = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    } else {
      // A surrogate without its partner has no UTF-8 form and is written as U+FFFD.
      const char16_t v = (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : u;
      *o++ = static_cast<std::uint8_t>(0xE0 | (v >> 12));
      *o++ = static_cast<std::uint8_t>(0x80 | ((v >> 6) & 0x3F));
      *o++ = static_cast<std::uint8_t>(0x80 | (v & 0x3F));
    }
  }
  return sink.Write(begin, static_cast<std::size_t>(o - begin));
}

bool ConvertFile(const std::string& path, const std::string& target) {
  Text text;
  {
    // This scope frees the raw bytes before encoding starts, so they are not held together with
    // the output block.
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    if (!ReadAll(path, bytes, size) || !Decode(bytes.get(), size, text)) return false;
  }
  // Opened only after decoding succeeded, so a source that cannot be read leaves an existing
  // target as it was.
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  FileSink sink(fd);
  const bool written = EncodeUtf8(text.units.get(), text.size, sink);
  // close stands first so that it runs even after a failed write, and its own failure counts too.
  return (::close(fd) == 0) && written;
}

}  // namespace carvelin::floor
