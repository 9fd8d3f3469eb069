// How a Convert run converts its files; the defaults are the window's but
// for jobs, which the window and carvelin-cli set to the processors at hand.
// The options travel with the run, so runs with different options may go
// on side by side. What the outputs are (their names, cues, bytes) is
// choices, which batch hands to each file's format unread; the rest is how
// the run goes.
#pragma once

#include "textfile/OutputChoices.h"

namespace carvelin {

class OutputPlan;

struct ConvertOptions {
  // What the outputs are: how they are named, and later what they hold and
  // how they are written.
  OutputChoices choices;
  // How many files are converted at once: 1 (or less), one after the other
  // on the thread that starts the run; more, on that many threads of the
  // run's own, the outputs on disk staying those of the run of one job.
  int jobs = 1;
  // Where the outputs go: beside their inputs when null, else as the plan
  // says (an output folder, a dry run). The plan must outlive the run.
  OutputPlan* outputs = nullptr;
};

}  // namespace carvelin
