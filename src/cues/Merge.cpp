#include "cues/Merge.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace carvelin {

namespace {

// Where a cue is: its track, and its place in the track. The covering cues'
// texts go in this order.
struct CueKey {
  std::uint32_t track;
  std::uint32_t index;
  auto operator<=>(const CueKey&) const = default;
};

struct Event {
  std::uint64_t time;
  bool starts;
  CueKey key;
};

}  // namespace

CueList MergeCues(const std::vector<CueList>& tracks) {
  std::vector<Event> events;
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    for (std::size_t i = 0; i < tracks[t].size(); ++i) {
      const Cue& cue = tracks[t][i];
      if (cue.text.empty() || cue.end <= cue.start) continue;
      const CueKey key{static_cast<std::uint32_t>(t), static_cast<std::uint32_t>(i)};
      events.push_back({cue.start, true, key});
      events.push_back({cue.end, false, key});
    }
  }
  std::sort(events.begin(), events.end(),
            [](const Event& a, const Event& b) { return a.time < b.time; });

  CueList merged;
  // The cues covering the piece at hand, in text order. Each piece's text
  // holds every one of them, so keeping this sorted by insertion costs no
  // more than writing the texts.
  std::vector<CueKey> covering;
  std::u16string text;
  std::size_t e = 0;
  while (e < events.size()) {
    const std::uint64_t a = events[e].time;
    for (; e < events.size() && events[e].time == a; ++e) {
      const CueKey key = events[e].key;
      const auto at = std::lower_bound(covering.begin(), covering.end(), key);
      if (events[e].starts) {
        covering.insert(at, key);
      } else {
        covering.erase(at);
      }
    }
    if (covering.empty() || e == events.size()) continue;
    const std::uint64_t b = events[e].time;

    text.clear();
    for (const CueKey key : covering) {
      if (!text.empty()) text += u'\r';
      text += tracks[key.track][key.index].text;
    }
    if (!merged.empty() && merged.back().end == a && merged.back().text == text) {
      merged.back().end = b;
      continue;
    }
    Cue& cue = merged.emplace_back();
    cue.start = a;
    cue.end = b;
    cue.text = text;
  }
  return merged;
}

}  // namespace carvelin
