// A path as it goes to a Win32 file call. A path longer than the old limit
// of 260 units is given in its "\\?\" form (made absolute and with its
// separators, "." and ".." resolved first; "\\?\UNC\" for a share), which
// every call takes whatever the LongPathsEnabled switch says.
#pragma once

#include <string>
#include <string_view>

namespace carvelin::detail {

// path as a Win32 call takes it: unchanged when short, else in its long
// form; the empty path for path text no file has (see PathFromText).
std::wstring SystemPath(std::u16string_view text);
std::wstring SystemPath(std::wstring path);

}  // namespace carvelin::detail
