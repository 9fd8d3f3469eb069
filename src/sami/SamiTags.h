// Tag scanning that the searches and the walk share: the kinds of tag
// the walk tells apart, decided by the first units of a tag's name.
#pragma once

#include <cstdint>

namespace carvelin::detail {

enum class TagKind {
  kOther,      // any other tag
  kSync,       // the name begins with "sync" (any case)
  kParagraph,  // the name begins with "P" or "p"
  kBodyEnd,    // the name is "/body" or "/sami" (any case)
  kTextEnd,    // no tag: the text ended first (never a tag's kind)
};

// The kind of the tag whose "<" is at open; a ">" must follow it.
TagKind KindOfTag(const char16_t* text, std::int32_t open) noexcept;

}  // namespace carvelin::detail
