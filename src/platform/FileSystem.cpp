#include "platform/FileSystem.h"

#include <cstdint>
#include <limits>
#include <new>

namespace carvelin {

FileBytes FileBytes::Allocate(std::size_t size) {
  if (size > std::numeric_limits<std::size_t>::max() - 2) throw std::bad_alloc();
  FileBytes out;
  // Not zero-filled: the caller overwrites every data byte at once.
  out.m_bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size + 2);
  out.m_size = size;
  out.m_bytes[size] = 0;
  out.m_bytes[size + 1] = 0;
  return out;
}

void FileBytes::Truncate(std::size_t size) {
  if (size >= m_size) return;
  m_size = size;
  m_bytes[size] = 0;
  m_bytes[size + 1] = 0;
}

}  // namespace carvelin
