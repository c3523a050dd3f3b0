// Every camera on one clock, at scale: grouping 50,000 pictures into cameras
// with their effective times (goal: under 50 ms), and suggesting the offsets
// of 3 cameras of 20,000 pictures each, over ten busy hours and over a
// three-day festival (goal: under 200 ms each).

#include "collection/CameraOffsets.h"
#include "collection/OffsetSuggestion.h"
#include "support/SuggestionShares.h"
#include "support/SyntheticEvent.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace velmora {
namespace {

// The pictures of a synthetic event, camera c named "Camera c", in time order.
PictureList EventPictures(const fixture::SyntheticEvent& event) {
    PictureList list;
    std::size_t number = 0;
    for (std::size_t c = 0; c < event.cameras.size(); ++c) {
        const auto& camera = event.cameras[c];
        const std::string name = "Camera " + std::to_string(c);
        for (std::size_t i = 0; i < camera.times.size(); ++i) {
            CaptureRecord record;
            record.time = camera.times[i];
            record.camera = std::u16string(name.begin(), name.end());
            record.subSecond = camera.subSeconds[i];
            record.zone = u"+02:00";
            PictureEntry entry;
            const std::string path = "/pictures/IMG_" + std::to_string(++number) + ".JPG";
            entry.sourcePath = std::u16string(path.begin(), path.end());
            FillCaptureRecord(entry, record);
            list.append(std::move(entry));
        }
    }
    list.sort();
    return list;
}

// A ten-hour event of `cameras` busy cameras: 400 key moments, bursts and
// much shooting in between; `scale` sets the number of pictures.
fixture::SyntheticEvent BigEvent(std::size_t cameras, double scale, std::uint64_t seed) {
    fixture::EventShape shape = fixture::BusyEvent();
    shape.cameras = cameras;
    shape.pictureScale = scale;
    return fixture::GenerateEvent(seed, shape);
}

void BM_GroupAndApplyOffsets50000(benchmark::State& state) {
    const fixture::SyntheticEvent event = BigEvent(5, 1.0, 3);
    PictureList list = EventPictures(event);
    // Two sets of offsets in turn, so that every round moves pictures and sorts anew.
    const CameraOffsets first{{u"Camera 1", -3792}, {u"Camera 2", 7200}, {u"Camera 4", 45}};
    const CameraOffsets second{{u"Camera 1", -3790}, {u"Camera 3", -600}};
    std::size_t groups = 0;
    bool odd = false;
    for (auto _ : state) {
        const CameraOffsets& offsets = odd ? second : first;
        odd = !odd;
        ApplyCameraOffsets(list, offsets);
        groups += GroupCameras(list, offsets).size();
        benchmark::DoNotOptimize(groups);
    }
    state.counters["pictures"] = static_cast<double>(list.size());
}
BENCHMARK(BM_GroupAndApplyOffsets50000)->Unit(benchmark::kMillisecond);

void BM_SuggestOffsets3x20000(benchmark::State& state) {
    const fixture::SyntheticEvent event = fixture::GenerateEvent(5, fixture::BusyEvent());
    const PictureList list = EventPictures(event);
    std::size_t found = 0;
    for (auto _ : state) {
        for (const CameraSuggestion& suggestion : SuggestCameraOffsets(list, u"Camera 0")) {
            found += suggestion.source == SuggestionSource::Activity ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["pictures"] = static_cast<double>(list.size());
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    std::size_t fewest = list.size();
    for (const auto& camera : event.cameras) {
        fewest = std::min(fewest, camera.times.size());
    }
    state.counters["fewest_per_camera"] = static_cast<double>(fewest);
}
BENCHMARK(BM_SuggestOffsets3x20000)->Unit(benchmark::kMillisecond);

void BM_SuggestOffsetsFestival(benchmark::State& state) {
    const fixture::SyntheticEvent event = fixture::GenerateEvent(7, fixture::FestivalEvent());
    const PictureList list = EventPictures(event);
    std::size_t found = 0;
    std::size_t right = 0;
    for (auto _ : state) {
        for (const CameraSuggestion& suggestion : SuggestCameraOffsets(list, u"Camera 0")) {
            found += suggestion.source == SuggestionSource::Activity ? 1 : 0;
            const auto c = static_cast<std::size_t>(suggestion.camera.back() - u'0');
            right += suggestion.source == SuggestionSource::Activity &&
                             std::llabs(suggestion.offset + event.cameras[c].clockOffset) <= 15
                         ? 1
                         : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    const auto rounds = static_cast<double>(state.iterations());
    state.counters["pictures"] = static_cast<double>(list.size());
    state.counters["found"] = static_cast<double>(found) / rounds;
    state.counters["within15"] = static_cast<double>(right) / rounds;
}
BENCHMARK(BM_SuggestOffsetsFestival)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora

BENCHMARK_MAIN();
