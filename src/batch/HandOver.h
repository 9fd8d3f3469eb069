// One window per user: a start of the window program while a window is open
// hands its files over to that window, which takes them as it takes a drop,
// and then ends. This is the rule both windows share; how the message
// travels (a local socket on Linux, WM_COPYDATA on Windows) is each window's
// own.
//
// The message is the paths as path text, in the order given, each absolute
// as the sender resolved it:
//
//   "CVLH"  u32 message size in bytes (header included)  u32 count
//   count x ( u32 length in UTF-16 units, then the units )
//
// every number and unit little-endian. A path is never empty and holds no
// zero unit; anything else (a wrong mark or size, a short or overlong
// message, a zero or overlong length) is refused whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/BusyRun.h"

namespace carvelin {

// The bytes of the fixed header: mark, size and count.
inline constexpr std::size_t kHandOverHeaderSize = 12;
// No message is larger: tens of thousands of long paths fit, and a reader
// never holds more than this for one sender.
inline constexpr std::size_t kHandOverMaxSize = std::size_t{64} << 20;

// The message for paths; empty when they do not fit in kHandOverMaxSize.
[[nodiscard]] std::string EncodeHandOver(const std::vector<std::u16string>& paths);

// The size the message beginning with start says it has: nullopt while the
// header is not all there, 0 when start is no hand-over message (a wrong
// mark, a size below the header's or above kHandOverMaxSize).
[[nodiscard]] std::optional<std::size_t> HandOverSize(std::string_view start) noexcept;

// The paths of one whole message, or nullopt when it is malformed in any
// way (bytes left over included).
[[nodiscard]] std::optional<std::vector<std::u16string>> DecodeHandOver(std::string_view message);

// What the window answers the sender. Each is one byte on the wire.
enum class HandOverAnswer : char {
  kListed = 'L',    // taken as a drop (every file a drop would list is listed)
  kRefused = 'R',   // a run is going on: nothing listed, as a drop then
  kMalformed = 'M'  // not a message of ours: nothing listed
};

// What a window does with a message handed over: during run's Convert
// nothing; otherwise the paths go to list, the window's own drop entry
// (which applies a drop's acceptance and duplicate test).
template <typename ListFn>
HandOverAnswer TakeHandOver(std::string_view message, const BusyRun& run, ListFn&& list) {
  std::optional<std::vector<std::u16string>> paths = DecodeHandOver(message);
  if (!paths) return HandOverAnswer::kMalformed;
  if (run.Running()) return HandOverAnswer::kRefused;
  list(*paths);
  return HandOverAnswer::kListed;
}

}  // namespace carvelin
