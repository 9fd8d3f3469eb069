// Another release of a film, as the sync tests and the sync table make it
// from the film's own cues, and how near a sync brings it back: the share
// of cues that start within 200 ms of their true time, and the median error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "timing/TimeSpan.h"

namespace carvelin::media::testing {

struct OtherRelease {
  std::vector<timing::TimeSpan> cues;      // as the release holds them
  std::vector<timing::TimeSpan> expected;  // their true times, in the same order
};

// truth with a tenth of its cues missing, each other one moved so that back
// and then offset (more by split from the middle cue on) bring it to its
// true time: t = release · back.num / back.den + offset.
OtherRelease AsOtherRelease(const std::vector<timing::TimeSpan>& truth, timing::Ratio back,
                            std::int64_t offset, std::int64_t split);

struct StartErrors {
  std::size_t cues = 0;
  std::size_t within200ms = 0;
  std::int64_t medianMs = 0;
};

// How far each cue of synced starts from the same cue of expected (the same
// length).
StartErrors StartErrorsOf(const std::vector<timing::TimeSpan>& synced,
                          const std::vector<timing::TimeSpan>& expected);

}  // namespace carvelin::media::testing
