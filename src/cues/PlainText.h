// Captions as plain text, for players and sites that show markup as it
// stands or take none: the style tags and override blocks are removed, any
// other text in angle brackets stays.
#pragma once

#include <string>
#include <string_view>

#include "cues/Cue.h"

namespace carvelin {

// text (lines separated by single CRs) without "<b>", "<i>", "<u>", their end
// tags, font tags and "{\...}" override blocks, each found within one line
// in one pass over it (so "<<b>b>" leaves "<b>"), and without the lines that
// are then empty or blank. May throw std::bad_alloc.
std::u16string PlainCaption(std::u16string_view text);
// The same, appended to out, for a caller that reuses its storage.
void AppendPlainCaption(std::u16string_view text, std::u16string& out);

// True when text is already its plain form, PlainCaption would give it back
// unchanged (no tag can begin in it, and no line of it is blank), so that a
// step can leave it as it is.
bool IsPlainCaption(std::u16string_view text);

// Makes every cue's text plain; a cue left with no text is removed. May
// throw std::bad_alloc.
void MakePlain(CueList& cues);

}  // namespace carvelin
