// How good the suggested offsets are over several hundred synthetic events
// of each shape (tests/support/SuggestionShares): each case runs once and
// reports its shares as counters (percentages) and its label.

#include "collection/OffsetSuggestion.h"
#include "support/SuggestionShares.h"

#include <benchmark/benchmark.h>

namespace velmora {
namespace {

fixture::EstimatedOffset Estimate(std::span<const std::int64_t> reference,
                                  std::span<const std::int64_t> camera) {
    const OffsetEstimate estimate = EstimateClockOffset(reference, camera);
    return {estimate.found, estimate.offset, estimate.uncertainty};
}

void Report(benchmark::State& state, const fixture::SuggestionShares& shares) {
    state.counters["offsets"] = shares.offsets;
    state.counters["suggested_%"] = 100 * shares.SuggestedShare();
    state.counters["within15_%"] = 100 * shares.Within15Share();
    state.counters["inside_%"] = 100 * shares.InsideShare();
    state.counters["mean_width_s"] =
        shares.suggested > 0 ? shares.widthSum / shares.suggested : 0.0;
    state.SetLabel(shares.Text());
}

void BM_SuggestionShares(benchmark::State& state, fixture::EventShape shape, int events) {
    fixture::SuggestionShares shares;
    for (auto _ : state) {
        shares = fixture::MeasureSuggestions(shape, 1, events, Estimate);
    }
    Report(state, shares);
}
BENCHMARK_CAPTURE(BM_SuggestionShares, plain, fixture::EventShape(), 200)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SuggestionShares, reaction, fixture::ReactionEvent(), 200)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SuggestionShares, mixed, fixture::MixedEvent(), 200)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SuggestionShares, dense, fixture::DenseEvent(), 100)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SuggestionShares, festival, fixture::FestivalEvent(), 10)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_FalseSuggestions(benchmark::State& state, fixture::EventShape shape, int pairs) {
    fixture::SuggestionShares shares;
    for (auto _ : state) {
        shares = fixture::MeasureUnrelated(shape, 100000, pairs, Estimate);
    }
    state.counters["pairs"] = shares.offsets;
    state.counters["false_%"] = 100 * shares.SuggestedShare();
}
BENCHMARK_CAPTURE(BM_FalseSuggestions, plain, fixture::EventShape(), 2000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FalseSuggestions, reaction, fixture::ReactionEvent(), 2000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FalseSuggestions, mixed, fixture::MixedEvent(), 2000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FalseSuggestions, dense, fixture::DenseEvent(), 500)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora
