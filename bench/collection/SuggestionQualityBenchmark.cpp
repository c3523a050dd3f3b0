// How good the suggested offsets are over several hundred synthetic events
// of each shape (tests/support/SuggestionShares): each case runs once and
// reports its shares as counters (percentages) and its label.

#include "collection/OffsetSuggestion.h"
#include "support/SuggestionShares.h"

#include <benchmark/benchmark.h>

#include <string>

namespace velmora {
namespace {

// Adapts EstimateClockOffset to the estimator the fixture calls for each offset it tests, passing
// on found, offset and uncertainty in that order.
fixture::EstimatedOffset Estimate(std::span<const std::int64_t> reference,
                                  std::span<const std::int64_t> camera) {
    const OffsetEstimate estimate = EstimateClockOffset(reference, camera);
    return {estimate.found, estimate.offset, estimate.uncertainty};
}

void Report(benchmark::State& state, const fixture::SuggestionShares& shares) {
    state.counters["offsets"] = shares.offsets;
    // The shares are fractions, scaled here to percentages.
    state.counters["suggested_%"] = 100 * shares.SuggestedShare();
    state.counters["within15_%"] = 100 * shares.Within15Share();
    state.counters["inside_%"] = 100 * shares.InsideShare();
    // The width is averaged over suggested offsets only; when none was suggested it reports 0
    // instead of dividing by zero.
    state.counters["mean_width_s"] =
        shares.suggested > 0 ? shares.widthSum / shares.suggested : 0.0;
    state.SetLabel(shares.Text());
}

void BM_SuggestionShares(benchmark::State& state, fixture::EventShape shape, int events) {
    fixture::SuggestionShares shares;
    for (auto _ : state) {
        // Each pass replaces shares, so only the last pass is reported; with Iterations(1) that is
        // the single run.
        shares = fixture::MeasureSuggestions(shape, 1, events, Estimate);
    }
    Report(state, shares);
}
void BM_FalseSuggestions(benchmark::State& state, fixture::EventShape shape, int pairs) {
    fixture::SuggestionShares shares;
    for (auto _ : state) {
        shares = fixture::MeasureUnrelated(shape, 100000, pairs, Estimate);
    }
    state.counters["pairs"] = shares.offsets;
    // The share of unrelated pairs that still received a suggested offset.
    state.counters["false_%"] = 100 * shares.SuggestedShare();
}
// Each shape once, with the events (or unrelated pairs) it is measured over.
const bool Registered = [] {
    // Runs once during static initialisation; the benchmarks are registered at run time because
    // each one takes its shape and count as arguments.
    const struct {
        const char* name;
        fixture::EventShape shape;
        int events;
        int pairs;
    } shapes[] = {{"plain", fixture::EventShape(), 200, 2000},
                  {"reaction", fixture::ReactionEvent(), 200, 2000},
                  {"mixed", fixture::MixedEvent(), 200, 2000},
                  {"dense", fixture::DenseEvent(), 100, 500},
                  {"busy", fixture::BusyEvent(), 20, 200},
                  {"festival", fixture::FestivalEvent(), 10, 0}};
    for (const auto& [name, shape, events, pairs] : shapes) {
        // Gives names such as "BM_SuggestionShares/dense", measured over 100 events; one
        // iteration, since the result is the shares and not the time.
        benchmark::RegisterBenchmark((std::string("BM_SuggestionShares/") + name).c_str(),
                                     BM_SuggestionShares, shape, events)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        // Shapes with zero pairs, such as festival, get no false-suggestion case.
        if (pairs > 0) {
            benchmark::RegisterBenchmark((std::string("BM_FalseSuggestions/") + name).c_str(),
                                         BM_FalseSuggestions, shape, pairs)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

} // namespace
} // namespace velmora
