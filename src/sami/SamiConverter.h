// Converts a SAMI file into one SubRip file per language class.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace carvelin {

class CSamiConverter {
 public:
  virtual ~CSamiConverter() = default;

  // Converts the file at path (UTF-16 text, see PathToText). Returns -1 when
  // it cannot be loaded, 0 when it holds no class (nothing written), -2 when
  // any output could not be written (every class is still tried), else the
  // number of classes, one output file written for each. Never throws.
  [[nodiscard]] int Convert(std::u16string_view path,
                            IFileSystem& fs = SystemFileSystem()) noexcept;
};

}  // namespace carvelin
