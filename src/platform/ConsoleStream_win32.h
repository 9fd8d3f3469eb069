// One of carvelin-cli's output streams on Windows: the UTF-8 the program
// writes goes to a console as UTF-16 through WriteConsoleW, and to a file or
// pipe unchanged, in binary mode (no LF becomes CR LF).
#pragma once

#include <windows.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace carvelin {

// Decodes the UTF-8 written to it and writes the text to a console. A
// character split across two writes is held until its last byte comes.
class ConsoleBuf final : public std::streambuf {
 public:
  explicit ConsoleBuf(HANDLE console) : m_console(console) {}
  ~ConsoleBuf() override { sync(); }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  HANDLE m_console;
  std::string m_pending;
  bool m_failed = false;
};

class ConsoleStream {
 public:
  // handle: STD_OUTPUT_HANDLE or STD_ERROR_HANDLE; file and stream: the C
  // and C++ streams of the same handle, used when it is not a console.
  ConsoleStream(DWORD handle, std::FILE* file, std::ostream& stream);

  std::ostream& Stream() { return m_console ? *m_console : m_stream; }

 private:
  std::unique_ptr<ConsoleBuf> m_buf;
  std::unique_ptr<std::ostream> m_console;
  std::ostream& m_stream;
};

}  // namespace carvelin
