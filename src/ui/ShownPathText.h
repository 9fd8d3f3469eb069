// How the list shows a path. A name that is not UTF-8 reaches the list with
// each of its stray bytes as a lone surrogate (see carvelin::PathToText);
// such names mostly come from Korean Windows archives, in CP949, and are
// shown decoded that way when every byte decodes. The row itself keeps the
// path text, so the file is still opened by its own bytes.
#pragma once

#include <string>
#include <string_view>

// The text to show for pathText (a name or a folder): pathText itself when
// it is UTF-8, or when its bytes are not CP949 either.
[[nodiscard]] std::u16string ShownPathText(std::u16string_view pathText);
