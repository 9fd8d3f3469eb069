/*
 * Gathers the bytes written in m_pending and puts them on the console only at a flush or at
 * destruction, when sync() converts the complete characters to UTF-16. ConsoleStream chooses once,
 * when made, between this buffer and the ordinary stream.
 */
#include "platform/ConsoleStream_win32.h"

#include <fcntl.h>
#include <io.h>

namespace carvelin {

namespace {

// The length of s less an incomplete UTF-8 form at its end, which must wait
// for the bytes still to come.
std::size_t CompleteLength(const std::string& s) {
  std::size_t start = s.size();
  // A form is at most four bytes: look back over up to three continuations.
  for (int back = 0; back < 4 && start > 0; ++back) {
    const unsigned char b = static_cast<unsigned char>(s[start - 1]);
    if ((b & 0xC0) != 0x80) {
      // For "a" E2 82 the lead E2 needs 3 bytes and has 2, so the length is 1 and E2 82 wait.
      const std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      return s.size() - (start - 1) >= need ? s.size() : start - 1;
    }
    --start;
  }
  // Empty, or four continuations in a row: no lead to wait for, so nothing is held back.
  return s.size();
}

}  // namespace

ConsoleBuf::int_type ConsoleBuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  m_pending += traits_type::to_char_type(c);
  return c;
}

std::streamsize ConsoleBuf::xsputn(const char* s, std::streamsize n) {
  m_pending.append(s, static_cast<std::size_t>(n));
  return n;
}

int ConsoleBuf::sync() {
  if (m_failed) return -1;
  const std::size_t complete = CompleteLength(m_pending);
  if (complete == 0) return 0;
  const int wide =
      MultiByteToWideChar(CP_UTF8, 0, m_pending.data(), static_cast<int>(complete), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(wide > 0 ? wide : 0), L'\0');
  if (wide > 0) {
    MultiByteToWideChar(CP_UTF8, 0, m_pending.data(), static_cast<int>(complete), text.data(),
                        wide);
  }
  // Removed before the write, so text that fails part way is not shown again by a later flush.
  m_pending.erase(0, complete);
  const wchar_t* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    DWORD written = 0;
    const DWORD ask = left > 8192 ? 8192 : static_cast<DWORD>(left);
    // A call may take fewer units than asked, so the loop goes on from written; zero counts as
    // failure, or it would never end.
    if (!WriteConsoleW(m_console, p, ask, &written, nullptr) || written == 0) {
      m_failed = true;
      return -1;
    }
    p += written;
    left -= written;
  }
  return 0;
}

ConsoleStream::ConsoleStream(DWORD handle, std::FILE* file, std::ostream& stream)
    : m_stream(stream) {
  const HANDLE h = GetStdHandle(handle);
  DWORD mode = 0;
  // GetConsoleMode fails for a file or a pipe, which tells them from a console.
  if (h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode)) {
    m_buf = std::make_unique<ConsoleBuf>(h);
    m_console = std::make_unique<std::ostream>(m_buf.get());
    return;
  }
  _setmode(_fileno(file), _O_BINARY);
}

}  // namespace carvelin
