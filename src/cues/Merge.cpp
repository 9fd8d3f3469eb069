#include "cues/Merge.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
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

bool EarlierEvent(const Event& a, const Event& b) { return a.time < b.time; }

// Appends the events of track t in time order. A track's cues nearly always
// come with starts and ends each in order (a SAMI class's always do), and
// their two runs then merge in one pass; any other track is sorted.
void AppendTrackEvents(const std::vector<TrackCue>& track, std::uint32_t t,
                       std::vector<Event>& events) {
  std::vector<Event> starts;
  std::vector<Event> ends;
  for (std::size_t i = 0; i < track.size(); ++i) {
    const TrackCue& cue = track[i];
    if (cue.text.empty() || cue.end <= cue.start) continue;
    const CueKey key{t, static_cast<std::uint32_t>(i)};
    starts.push_back({cue.start, true, key});
    ends.push_back({cue.end, false, key});
  }
  const auto from = static_cast<std::ptrdiff_t>(events.size());
  if (std::is_sorted(starts.begin(), starts.end(), EarlierEvent) &&
      std::is_sorted(ends.begin(), ends.end(), EarlierEvent)) {
    events.resize(events.size() + starts.size() + ends.size());
    std::merge(starts.begin(), starts.end(), ends.begin(), ends.end(), events.begin() + from,
               EarlierEvent);
    return;
  }
  events.insert(events.end(), starts.begin(), starts.end());
  events.insert(events.end(), ends.begin(), ends.end());
  std::sort(events.begin() + from, events.end(), EarlierEvent);
}

}  // namespace

void MergeCues(std::span<const std::vector<TrackCue>> tracks,
               const std::function<void(Cue&)>& each) {
  // Each track's events in order, then the runs merged pairwise: n log k for
  // k tracks.
  std::vector<Event> events;
  std::vector<std::size_t> runs = {0};
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    AppendTrackEvents(tracks[t], static_cast<std::uint32_t>(t), events);
    runs.push_back(events.size());
  }
  while (runs.size() > 2) {
    std::vector<std::size_t> merged = {0};
    for (std::size_t r = 0; r + 1 < runs.size(); r += 2) {
      const std::size_t end = r + 2 < runs.size() ? runs[r + 2] : runs[r + 1];
      if (r + 2 < runs.size()) {
        const auto at = [&](std::size_t i) {
          return events.begin() + static_cast<std::ptrdiff_t>(i);
        };
        std::inplace_merge(at(runs[r]), at(runs[r + 1]), at(end), EarlierEvent);
      }
      merged.push_back(end);
    }
    runs = std::move(merged);
  }

  // The cues covering the piece at hand, in text order. Each piece's text
  // holds every one of them, so keeping this sorted by insertion costs no
  // more than writing the texts.
  std::vector<CueKey> covering;
  std::u16string text;
  // The cue to hand over next: it grows while the pieces after it have its
  // text.
  Cue pending;
  bool hasPending = false;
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
    if (hasPending && pending.end == a && pending.text == text) {
      pending.end = b;
      continue;
    }
    if (hasPending) each(pending);
    pending.start = a;
    pending.end = b;
    // The two strings trade storage, so neither allocates once both have
    // grown to the longest text.
    pending.text.swap(text);
    pending.timingTail.clear();
    pending.spelledTimes.clear();
    hasPending = true;
  }
  if (hasPending) each(pending);
}

CueList MergeCues(const std::vector<CueList>& tracks) {
  std::vector<std::vector<TrackCue>> views;
  views.reserve(tracks.size());
  for (const CueList& list : tracks) {
    std::vector<TrackCue>& track = views.emplace_back();
    track.reserve(list.size());
    for (const Cue& cue : list) track.push_back({cue.start, cue.end, cue.text});
  }
  CueList merged;
  MergeCues(views, [&merged](Cue& cue) { merged.push_back(cue); });
  return merged;
}

}  // namespace carvelin
