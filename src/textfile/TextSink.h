// Where composed UTF-16 text goes: a string in memory, or a file being
// written as UTF-8 (Utf8Writer). The converters write through this, so the
// same code serves files, tests, fuzz targets and benchmarks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace carvelin {

class ITextSink {
 public:
  virtual ~ITextSink() = default;
  // Appends count units. May throw std::bad_alloc.
  virtual void Append(const char16_t* text, std::size_t count) = 0;
  void Append(std::u16string_view text) { Append(text.data(), text.size()); }
};

// Collects the text in a string.
class StringSink final : public ITextSink {
 public:
  using ITextSink::Append;
  void Append(const char16_t* text, std::size_t count) override { m_text.append(text, count); }
  const std::u16string& Text() const { return m_text; }
  std::u16string& Text() { return m_text; }

 private:
  std::u16string m_text;
};

}  // namespace carvelin
