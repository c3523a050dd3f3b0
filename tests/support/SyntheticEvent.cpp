/*
 * Generates a synthetic event from a seed and an EventShape. It first draws the key moment times,
 * then for each camera a clock offset, the moments it photographs in bursts, and its background
 * and stray pictures. These are converted into the whole-second and microsecond times the camera
 * would record. Every draw comes from one std::mt19937_64 in a fixed order, so a seed and shape
 * always give the same event, and reordering any draw changes everything drawn after it.
 * SharedMoments counts the moment indexes two cameras have in common and relies on each camera's
 * moments being ascending.
 */
#include "support/SyntheticEvent.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <utility>

namespace velmora::fixture {

namespace {

constexpr std::int64_t June2023 = 1685577600; // 2023-06-01 00:00:00 UTC

// An absence interval [from, to) in true seconds, during which the camera takes no pictures.
struct Gap {
    double from = 0;
    double to = 0;
};

} // namespace

SyntheticEvent GenerateEvent(std::uint64_t seed, const EventShape& shape) {
    // Each call builds its own engine from the seed, so calls share no state.
    std::mt19937_64 random(seed * 0x9E3779B97F4A7C15ULL + 12345);
    const auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
    const auto poisson = [&](double mean) {
        // poisson_distribution needs a positive mean, so a mean of 0 or less yields 0 pictures
        // directly.
        return mean <= 0 ? 0 : std::poisson_distribution<int>(mean)(random);
    };

    SyntheticEvent event;
    // A start of 0 means unset.
    const double start = shape.start != 0
                             ? static_cast<double>(shape.start)
                             : static_cast<double>(June2023) + uniform(0, 30 * 86400.0);
    const double length = uniform(shape.shortestHours, shape.longestHours) * 3600;
    const auto momentCount =
        std::uniform_int_distribution<std::size_t>(shape.fewestMoments, shape.mostMoments)(random);
    const auto daytime = [&](double time) {
        // With dayHours 14, a time 20 h after start gives fmod 72000 ≥ 50400, which is night; a
        // time 26 h after gives 7200, which is day.
        return shape.dayHours <= 0 || std::fmod(time - start, 86400.0) < shape.dayHours * 3600;
    };
    std::vector<double> intensity;
    for (std::size_t m = 0; m < momentCount; ++m) {
        double moment = start + uniform(0, length);
        // Redraws until the moment lands in daytime. This needs some daytime within length, or the
        // loop never ends.
        while (!daytime(moment)) {
            moment = start + uniform(0, length);
        }
        event.moments.push_back(moment);
        // Intensity is drawn per moment and shared by every camera, so a big moment draws large
        // bursts on all of them.
        intensity.push_back(uniform(1, 6));
    }

    for (std::size_t c = 0; c < shape.cameras; ++c) {
        SyntheticCamera camera;
        if (c > 0) {
            // The largestOffset draw happens even when offsetRanges replaces it, so the sequence
            // of later draws is the same either way.
            camera.clockOffset = std::uniform_int_distribution<std::int64_t>(
                -shape.largestOffset, shape.largestOffset)(random);
            if (c - 1 < shape.offsetRanges.size()) {
                const auto [least, most] = shape.offsetRanges[c - 1];
                camera.clockOffset =
                    std::uniform_int_distribution<std::int64_t>(least, most)(random);
            }
        }
        const double participation = uniform(shape.leastParticipation, shape.mostParticipation);
        const double jitter = uniform(0.5, 4);
        const double burstScale = uniform(0.5, 2) * shape.pictureScale;
        const double backgroundPerSecond =
            uniform(shape.leastBackgroundPerHour, shape.mostBackgroundPerHour) / 3600 *
            shape.pictureScale;
        // The camera arrives within the first 15 % of the event and leaves within the last 15 %.
        const double arrives = start + uniform(0, 0.15) * length;
        const double leaves = start + length - uniform(0, 0.15) * length;
        // Adds 0 to 3 gaps of 5 to 45 minutes each, starting while the camera is there. Gaps may
        // overlap or run past leaves.
        std::vector<Gap> gaps(
            static_cast<std::size_t>(std::uniform_int_distribution<int>(0, 3)(random)));
        for (Gap& gap : gaps) {
            gap.from = uniform(arrives, leaves);
            gap.to = gap.from + uniform(5, 45) * 60;
        }
        const auto present = [&](double time) {
            return time >= arrives && time <= leaves && daytime(time) &&
                   std::none_of(gaps.begin(), gaps.end(),
                                [&](const Gap& gap) { return time >= gap.from && time < gap.to; });
        };

        std::vector<double> trueTimes;
        for (std::size_t m = 0; m < event.moments.size(); ++m) {
            // chance is drawn only when the camera is present, so absences change how many draws
            // follow.
            if (!present(event.moments[m]) || !chance(participation)) {
                continue;
            }
            // m ascends, which keeps camera.moments sorted for SharedMoments.
            camera.moments.push_back(m);
            double shot =
                shape.longestReaction > 0
                    ? event.moments[m] + uniform(0, shape.longestReaction)
                    : event.moments[m] + std::normal_distribution<double>(0, jitter)(random);
            // A burst has at least one picture. For example, intensity 3 with burstScale 1 gives a
            // Poisson mean of 3, so about 4 pictures, each 0.2 to 1.5 s apart.
            const int burst = 1 + poisson(intensity[m] * burstScale);
            for (int i = 0; i < burst; ++i) {
                trueTimes.push_back(shot);
                shot += uniform(0.2, 1.5);
            }
        }
        // The count is drawn for the whole stay, and times falling in gaps or nights are then
        // dropped, which thins them.
        const int background = poisson(backgroundPerSecond * (leaves - arrives));
        for (int i = 0; i < background; ++i) {
            const double time = uniform(arrives, leaves);
            if (present(time)) {
                trueTimes.push_back(time);
            }
        }
        for (std::size_t i = 0; i < shape.strayShots; ++i) {
            double time = uniform(arrives, leaves);
            // Tries up to 101 times; if none is present the shot is dropped, so a camera can end
            // with fewer than strayShots.
            for (int attempt = 0; attempt < 100 && !present(time); ++attempt) {
                time = uniform(arrives, leaves);
            }
            if (present(time)) {
                trueTimes.push_back(time);
            }
        }
        // Sorting true times is enough, because adding the same clockOffset to each keeps the
        // order of the recorded times.
        std::sort(trueTimes.begin(), trueTimes.end());
        for (const double time : trueTimes) {
            const double recorded = time + static_cast<double>(camera.clockOffset);
            // floor leaves a fraction in [0, 1). The min below keeps the microseconds at most
            // 999999 should the product round up to 1e6.
            const double whole = std::floor(recorded);
            camera.times.push_back(static_cast<std::int64_t>(whole));
            camera.subSeconds.push_back(
                std::min(static_cast<std::int32_t>((recorded - whole) * 1e6), 999999));
        }
        event.cameras.push_back(std::move(camera));
    }
    return event;
}

std::size_t SharedMoments(const SyntheticCamera& a, const SyntheticCamera& b) {
    std::vector<std::size_t> shared;
    // set_intersection requires both lists ascending, which GenerateEvent's loop over m provides.
    std::set_intersection(a.moments.begin(), a.moments.end(), b.moments.begin(), b.moments.end(),
                          std::back_inserter(shared));
    return shared.size();
}

} // namespace velmora::fixture
