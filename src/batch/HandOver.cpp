/*
 * Packs a list of paths into one byte string and unpacks it again, checking each size, count and
 * length before relying on it. HandOverSize judges the header alone, so it can be asked while
 * bytes are still arriving; DecodeHandOver starts with the same check and then demands an exact
 * fit. Numbers go through shifts, so the bytes do not depend on the machine's byte order.
 */
#include "batch/HandOver.h"

#include <cstdint>
#include <utility>

namespace carvelin {
namespace {

constexpr std::string_view kMark = "CVLH";

void PutU32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<char>((value >> shift) & 0xFFu));
  }
}

// Reads a number at at, moving at past it; false when fewer than four
// bytes are left.
bool GetU32(std::string_view in, std::size_t& at, std::uint32_t& value) {
  // at must not be past the end of in, or the unsigned subtraction would wrap and let the read
  // through.
  if (in.size() - at < 4) return false;
  value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  }
  at += 4;
  return true;
}

}  // namespace

std::string EncodeHandOver(const std::vector<std::u16string>& paths) {
  std::size_t size = kHandOverHeaderSize;
  for (const std::u16string& path : paths) {
    // Dividing the room left, instead of doubling the path's length, avoids overflow; size never
    // exceeds the limit here, so the subtraction cannot wrap. One path of two units gives 12 + 4 +
    // 4 = 20 bytes.
    if (path.size() > (kHandOverMaxSize - size) / 2) return {};
    size += 4 + 2 * path.size();
    if (size > kHandOverMaxSize) return {};
  }
  std::string out;
  out.reserve(size);
  out.append(kMark);
  PutU32(out, static_cast<std::uint32_t>(size));
  PutU32(out, static_cast<std::uint32_t>(paths.size()));
  for (const std::u16string& path : paths) {
    PutU32(out, static_cast<std::uint32_t>(path.size()));
    for (const char16_t unit : path) {
      out.push_back(static_cast<char>(unit & 0xFFu));
      out.push_back(static_cast<char>(unit >> 8));
    }
  }
  return out;
}

std::optional<std::size_t> HandOverSize(std::string_view start) noexcept {
  if (start.size() < kHandOverHeaderSize) {
    // A start that cannot become our mark is refused at once.
    if (kMark.substr(0, start.size()) != start.substr(0, kMark.size())) return 0;
    // Even with the size field complete, as after eight bytes, the answer waits for the whole
    // header.
    return std::nullopt;
  }
  if (start.substr(0, kMark.size()) != kMark) return 0;
  std::size_t at = kMark.size();
  std::uint32_t size = 0;
  static_cast<void>(GetU32(start, at, size));
  if (size < kHandOverHeaderSize || size > kHandOverMaxSize) return 0;
  return size;
}

std::optional<std::vector<std::u16string>> DecodeHandOver(std::string_view message) {
  const std::optional<std::size_t> size = HandOverSize(message);
  if (!size || *size == 0 || *size != message.size()) return std::nullopt;
  std::size_t at = kMark.size() + 4;
  std::uint32_t count = 0;
  static_cast<void>(GetU32(message, at, count));
  // Each path takes at least six bytes: a count beyond that is a lie, and
  // is refused before anything is reserved for it.
  if (count > (message.size() - at) / 6) return std::nullopt;
  std::vector<std::u16string> paths;
  paths.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t length = 0;
    // length counts units of two bytes, so it is held against half the bytes left; this keeps the
    // unchecked reads in the loop below inside message.
    if (!GetU32(message, at, length) || length == 0 || length > (message.size() - at) / 2) {
      return std::nullopt;
    }
    std::u16string path(length, u'\0');
    for (char16_t& unit : path) {
      unit = static_cast<char16_t>(static_cast<unsigned char>(message[at]) |
                                   (static_cast<unsigned char>(message[at + 1]) << 8));
      at += 2;
      if (unit == u'\0') return std::nullopt;
    }
    paths.push_back(std::move(path));
  }
  if (at != message.size()) return std::nullopt;
  return paths;
}

}  // namespace carvelin
