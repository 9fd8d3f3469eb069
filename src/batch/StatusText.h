// The texts a Convert run writes into a row's status cell, and its closing
// message.
#pragma once

#include <string_view>

namespace carvelin {

inline constexpr std::u16string_view kStatusRewriteSucceeded = u"재기록성공";
inline constexpr std::u16string_view kStatusRewriteFailed = u"재기록실패";
inline constexpr std::u16string_view kStatusConvertSucceeded = u"변환성공";
inline constexpr std::u16string_view kStatusConvertFailed = u"변환실패";
inline constexpr std::u16string_view kMessageWorkDone = u"작업 완료";

// Whether a status cell says its file failed, so that a window can show it
// in its error colour as well as in words.
[[nodiscard]] constexpr bool IsFailureStatus(std::u16string_view status) noexcept {
  return status == kStatusRewriteFailed || status == kStatusConvertFailed;
}

}  // namespace carvelin
