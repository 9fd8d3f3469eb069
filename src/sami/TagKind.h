// The kinds of tag that the SAMI converter's walk tells apart, decided by
// the first units of a tag's name; shared by the searches and the walk.
#pragma once

#include <cstdint>

namespace carvelin::detail {

enum class TagKind {
  kOther,
  kSync,       // the name begins with "sync" (any case)
  kParagraph,  // the name begins with "P" or "p"
  kBodyEnd,    // the name is "/body" or "/sami" (any case)
};

// The kind of the tag whose "<" is at open; a ">" must follow it.
TagKind KindOfTag(const char16_t* text, std::int32_t open) noexcept;

}  // namespace carvelin::detail
