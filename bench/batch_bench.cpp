// The output folder's bookkeeping in a run over many files: outputs that
// all want one path (files of one name from many folders, named directly
// with -o) are numbered in turn, and the cost of each must not grow with
// the number before it.
#include <cstddef>
#include <string>

#include "BenchSupport.h"
#include "batch/OutputPlan.h"

namespace carvelin::bench {
namespace {

void BM_ClaimSamePath(benchmark::State& state, std::size_t claims) {
  for (auto _ : state) {
    OutputPlan plan(false, true);
    for (std::size_t i = 0; i < claims; ++i) {
      std::u16string path = plan.Claim(u"out/x.UTF8.srt", [] { return false; });
      benchmark::DoNotOptimize(path.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(claims));
}

const bool registered = [] {
  for (std::size_t claims : {std::size_t{2000}, std::size_t{20000}}) {
    Register(Name({"BM_ClaimSamePath", std::to_string(claims)}), BM_ClaimSamePath, claims);
  }
  return true;
}();

}  // namespace
}  // namespace carvelin::bench
