// Another program that holds a file open without sharing it, as a virus
// scanner or a search indexer does for a moment after a file is written:
//
//   carvelin-hold-file PATH MILLISECONDS
//
// Opens PATH (reading, sharing nothing), keeps it open for MILLISECONDS,
// then ends. Status 1 when PATH cannot be opened.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const HANDLE h = CreateFileW(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 1;
  Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
  CloseHandle(h);
  return 0;
}
