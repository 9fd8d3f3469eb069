// Plain, step-by-step forms of the caption cleaning and of the ordered
// insertion, written as the rules read: every "delete the first such place"
// loop deletes one place and searches again from the start, every sweep of
// the empty-pair removal runs its four scans over the whole caption, and an
// entry is filed by walking the track from its first entry. They are slow
// on purpose and serve only as the yardstick that the fast forms in the
// converter are compared with on random inputs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace carvelin::reference {

// The caption text of range, as the cleaning rules make it one step after
// the other. fontTakesLt, when given, is set to whether a font tag that the
// tag pass wrote holds a "<" among its attributes: the one kind of caption
// where the converter keeps the pairs to whole tags and the literal
// substring search does not.
std::u16string CleanCaptionText(std::u16string_view range, bool* fontTakesLt = nullptr);

// The outputs of a conversion of text: the result, and each class's name
// and SubRip text. The walk is the plain one: the body end first, then the
// class list from every P tag, then from each SYNC tag to its P tags with
// the tag searches, each caption cleaned by CleanCaptionText above and
// filed with InsertEntry below. fontTakesLt is set as above when any
// caption has such a font tag.
struct Conversion {
  int result = 0;
  std::vector<std::pair<std::u16string, std::u16string>> outputs;
};
Conversion ConvertText(std::u16string_view text, bool* fontTakesLt = nullptr);

// A track as a list of (start, text), and the entry filed the slow way:
// at the tail when it orders after the last entry, else before the first
// entry that orders after it, else (it equals the last entry) not at all.
using Track = std::vector<std::pair<std::uint32_t, std::u16string>>;
void InsertEntry(Track& track, std::uint32_t start, std::u16string_view text);

}  // namespace carvelin::reference
