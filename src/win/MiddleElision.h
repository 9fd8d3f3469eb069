// A folder shortened in its middle to fit a width: its beginning (the drive
// and the first folders) and its last folder stay, "…" between them, since
// the folders of one collection often share a long beginning and differ at
// their end.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace carvelin::win {

// folder as it fits width, measure giving the width of a text: folder itself
// when it fits; else as much of its beginning as fits before "…" and its
// last folder (with the separator that ends it); else "…" and as much of
// the end as fits.
std::u16string ElideFolderMiddle(std::u16string_view folder, int width,
                                 const std::function<int(std::u16string_view)>& measure);

}  // namespace carvelin::win
