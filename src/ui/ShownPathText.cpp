#include "ShownPathText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/AnsiCodePage.h"
#include "platform/PathRules.h"

namespace {

bool IsStrayByte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

}  // namespace

std::u16string ShownPathText(std::u16string_view pathText) {
  if (std::none_of(pathText.begin(), pathText.end(), IsStrayByte)) {
    return std::u16string(pathText);
  }
  const std::string bytes = carvelin::PathFromText(pathText);
  const carvelin::AnsiCodePageTable& table = carvelin::AnsiCodePage();
  std::u16string shown;
  shown.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (byte < 0x80) {
      shown.push_back(byte);
      continue;
    }
    if (table.leadRow[byte] != 0 && i + 1 < bytes.size()) {
      if (const char16_t unit = table.PairUnit(byte, static_cast<std::uint8_t>(bytes[i + 1]))) {
        shown.push_back(unit);
        ++i;
        continue;
      }
    }
    if (table.single[byte] == 0) return std::u16string(pathText);
    shown.push_back(table.single[byte]);
  }
  return shown;
}
