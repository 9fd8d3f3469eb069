// How a Convert run converts its files; the defaults are the window's. The
// options travel with the run, so runs with different options may go on
// side by side.
#pragma once

#include "sami/SamiOptions.h"

namespace carvelin {

struct ConvertOptions {
  // How SAMI outputs are named (after their classes or their languages).
  SamiOptions sami;
};

}  // namespace carvelin
