// Cue lists for the tests of the steps on cues: made from SAMI captions as
// the converter files them, and written compactly ("1000-2500 A/B|...", each
// CR of a text as "/") so that a table row stays one line.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cues/Cue.h"
#include "sami/CaptionTrack.h"
#include "sami/SamiConverter.h"

namespace carvelin::testing {

// The cues of one class whose captions are the SAMI markup given at each
// start time: cleaned, filed and ordered as the converter does, each cue
// ending where the next caption (a clearing "&nbsp;" too) starts.
inline CueList SamiCues(
    std::initializer_list<std::pair<std::uint32_t, std::u16string_view>> captions) {
  CaptionTrack track;
  for (const auto& [start, markup] : captions) {
    const std::u16string text = CSamiConverter::CleanCaptionText(
        markup.data(), 0, static_cast<std::int32_t>(markup.size()) - 1);
    track.Collect({start, text});
  }
  track.Order();
  return CSamiConverter::TrackCues(track);
}

inline std::u16string Decimal(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

inline std::u16string Dump(const CueList& cues) {
  std::u16string out;
  for (const Cue& cue : cues) {
    if (!out.empty()) out += u'|';
    out += Decimal(cue.start) + u"-" + Decimal(cue.end) + u" ";
    for (const char16_t u : cue.text) out += u == u'\r' ? u'/' : u;
  }
  return out;
}

// What a player stacking every track shows at t: the texts of the cues
// covering it, joined in track order. A merge of the tracks shows the same.
inline std::u16string ShownAt(const std::vector<CueList>& tracks, std::uint64_t t) {
  std::u16string shown;
  for (const CueList& track : tracks) {
    for (const Cue& cue : track) {
      if (cue.text.empty() || t < cue.start || t >= cue.end) continue;
      if (!shown.empty()) shown += u'\r';
      shown += cue.text;
    }
  }
  return shown;
}

}  // namespace carvelin::testing
