// Windows only: the path the system resolves an open file or folder to, in
// the form users write it.
#pragma once

#include <windows.h>

#include <string>

namespace carvelin {

// The final path of the file or folder open as handle (every link and
// junction followed, "\\" and "/" alike, "." and ".." gone), in its plain
// form (C:\..., \\server\...) rather than the long-path form the system
// answers in (\\?\C:\..., \\?\UNC\server\...); empty when the system cannot
// say. Throws std::bad_alloc.
std::wstring FinalPathOf(HANDLE handle);

}  // namespace carvelin
