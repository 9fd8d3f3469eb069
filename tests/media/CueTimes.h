// The cue times of a SubRip text, found by a pattern of their own rather
// than by the converter under test: the films' tests and benchmarks read
// the timings the films are made from, and the outputs synced to them.
#pragma once

#include <string>
#include <vector>

#include "timing/TimeSpan.h"

namespace carvelin::media::testing {

// The start and end of every timing line of text, in order.
std::vector<timing::TimeSpan> CueTimesOf(const std::string& text);

// The same for the file at path; empty when it cannot be read.
std::vector<timing::TimeSpan> ReadCueTimes(const std::string& path);

}  // namespace carvelin::media::testing
