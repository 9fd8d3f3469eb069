// Shows a listed file in the desktop's file manager: its folder opened with
// the file selected, through the freedesktop file manager interface on the
// session bus; where no file manager answers there, the folder is opened
// as the desktop opens folders.
#pragma once

#include <string_view>

// path: the file's path text (folder + name, as the row holds it).
void ShowInFileManager(std::u16string_view path);
