// The sync of an input's cues to a reference's, on film-length pairs made
// as the tests make them: a 25 fps input on a 23.976 fps reference, seven
// minutes late, with a split, a tenth of the cues missing on each side and
// every time jittered. 2,000 cues are a two-hour film; 200 an episode;
// 20,000 a season in one file, where the cost must grow with the cues and
// not with their square.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "FilmTimings.h"
#include "timing/Sync.h"

namespace carvelin::timing {
namespace {

void BM_SyncToReference(benchmark::State& state) {
  testing::Random random(42);
  const auto cues = static_cast<std::size_t>(state.range(0));
  const std::vector<TimeSpan> film = testing::MakeFilm(cues, random);
  testing::PairSpec spec;
  spec.ratioIndex = 5;
  spec.offset = 420'000;
  spec.splits = 1;
  const testing::Pair pair = testing::MakePair(film, spec, random);
  for (auto _ : state) {
    const SyncResult result = SyncToReference(pair.input, pair.reference);
    if (result.status != SyncStatus::kMatched) std::abort();
    benchmark::DoNotOptimize(result.sharedTime);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pair.input.size()));
}
BENCHMARK(BM_SyncToReference)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace carvelin::timing
