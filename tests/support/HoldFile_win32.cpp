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
  // The test looks at the file meanwhile, which may refuse an open that
  // shares nothing for a moment.
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int tries = 0; tries < 1000 && h == INVALID_HANDLE_VALUE; ++tries) {
    h = CreateFileW(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_SHARING_VIOLATION) return 1;
    if (h == INVALID_HANDLE_VALUE) Sleep(1);
  }
  if (h == INVALID_HANDLE_VALUE) return 1;
  Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
  CloseHandle(h);
  return 0;
}
