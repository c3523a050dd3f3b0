#include "collection/OffsetSuggestion.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace velmora {

namespace {

// Coarse pass: 10-second bins, every offset of the range.
constexpr std::int64_t CoarseWidth = 10;
constexpr std::int64_t CoarseLags = SuggestionRange / CoarseWidth;
// A bin counts at most this many pictures (times the camera's median count
// of a bin that holds any), so that one long burst of one camera does not
// outweigh the many moments the cameras share.
constexpr double CoarseClip = 3;
// Each offset is set against the offsets within 15 minutes around it (its
// own neighbourhood of 30 seconds left out): the amount of activity that
// overlaps changes slowly with the offset, a shared moment lines up sharply.
constexpr std::int64_t BaselineReach = 90;
constexpr std::int64_t PeakReach = 3;
// The second-best alignment is looked for at least a minute away.
constexpr std::int64_t RivalDistance = 6;
// Fine pass: seconds, within this reach of the coarse offset.
constexpr std::int64_t FineReach = 40;
constexpr std::int64_t FineSearch = 25;
constexpr double FineClip = 2;
constexpr double FineSigma = 1.5;
constexpr std::size_t MinimumPictures = 10;
// The scores' denominators never go below this rank of the variances.
constexpr double VarianceFloorRank = 0.8;
// A score is the coarse alignment's excess over its surroundings in standard
// deviations that chance gives there, less the median score. The best
// alignment is suggested when it leads the best rival (a minute or more
// away) by LeastLead and the rival reaches at most RivalRatio of it. Tuned on
// the synthetic events of tests/support: events sharing 20 or more moments
// lead by 4.5 or more in 99 % of cases, unrelated events by less than 2.2 in
// 99 % (by 5.5 at the very most in 2,000 of them, always with a rival of
// more than 0.6).
constexpr double LeastLead = 4.0;
constexpr double SureLead = 10.0;
constexpr double RivalRatio = 0.6;
// The confidence of a suggestion that just passes; a lead of SureLead gives 1.
constexpr double LeastConfidence = 0.3;

struct Bin {
    std::int64_t index = 0;
    double weight = 0;
};

std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

std::vector<Bin> Binned(const std::vector<CaptureTime>& sorted, std::int64_t width, double clip) {
    std::vector<Bin> bins;
    for (const CaptureTime time : sorted) {
        const std::int64_t index = FloorDivide(time, width);
        if (bins.empty() || bins.back().index != index) {
            bins.push_back({index, 0});
        }
        bins.back().weight += 1;
    }
    // A camera that shoots all the time fills most bins: the clip follows its
    // usual count, so that its bursts still stand out.
    std::vector<double> counts;
    counts.reserve(bins.size());
    for (const Bin& bin : bins) {
        counts.push_back(bin.weight);
    }
    if (!counts.empty()) {
        const auto middle = counts.begin() + static_cast<std::ptrdiff_t>(counts.size() / 2);
        std::nth_element(counts.begin(), middle, counts.end());
        clip = std::max(clip, clip * *middle);
    }
    for (Bin& bin : bins) {
        bin.weight = std::min(bin.weight, clip);
    }
    return bins;
}

// For every lag from -reach to reach (slot lag + reach): the sum over pairs of
// bins with reference index - camera index = lag of the product of their
// weights, and of the squared products. Both bin lists are sorted.
void Correlate(const std::vector<Bin>& reference, const std::vector<Bin>& camera,
               std::int64_t centre, std::int64_t reach, std::vector<double>& sums,
               std::vector<double>* squares) {
    sums.assign(static_cast<std::size_t>(2 * reach + 1), 0.0);
    if (squares != nullptr) {
        squares->assign(sums.size(), 0.0);
    }
    std::size_t low = 0;
    for (const Bin& bin : camera) {
        const std::int64_t from = bin.index + centre - reach;
        const std::int64_t to = bin.index + centre + reach;
        while (low < reference.size() && reference[low].index < from) {
            ++low;
        }
        for (std::size_t r = low; r < reference.size() && reference[r].index <= to; ++r) {
            const auto slot = static_cast<std::size_t>(reference[r].index - from);
            const double product = bin.weight * reference[r].weight;
            sums[slot] += product;
            if (squares != nullptr) {
                (*squares)[slot] += product * product;
            }
        }
    }
}

std::vector<double> Smoothed(const std::vector<double>& values, const std::vector<double>& kernel) {
    const auto reach = static_cast<std::ptrdiff_t>(kernel.size() / 2);
    const auto size = static_cast<std::ptrdiff_t>(values.size());
    std::vector<double> result(values.size(), 0.0);
    for (std::ptrdiff_t i = 0; i < size; ++i) {
        double sum = 0;
        for (std::ptrdiff_t k = -reach; k <= reach; ++k) {
            if (i + k >= 0 && i + k < size) {
                sum += kernel[static_cast<std::size_t>(k + reach)] *
                       values[static_cast<std::size_t>(i + k)];
            }
        }
        result[static_cast<std::size_t>(i)] = sum;
    }
    return result;
}

// The mean of `values` over [i - reach, i + reach] without [i - gap, i + gap],
// for every i (the part of the window inside the array).
std::vector<double> Surroundings(const std::vector<double>& values, std::int64_t reach,
                                 std::int64_t gap) {
    const auto size = static_cast<std::int64_t>(values.size());
    std::vector<double> prefix(values.size() + 1, 0.0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        prefix[i + 1] = prefix[i] + values[i];
    }
    const auto sum = [&](std::int64_t from, std::int64_t to) { // [from, to]
        from = std::max<std::int64_t>(from, 0);
        to = std::min<std::int64_t>(to, size - 1);
        return from > to ? 0.0
                         : prefix[static_cast<std::size_t>(to + 1)] -
                               prefix[static_cast<std::size_t>(from)];
    };
    const auto count = [&](std::int64_t from, std::int64_t to) {
        from = std::max<std::int64_t>(from, 0);
        to = std::min<std::int64_t>(to, size - 1);
        return from > to ? 0 : to - from + 1;
    };
    std::vector<double> result(values.size(), 0.0);
    for (std::int64_t i = 0; i < size; ++i) {
        const std::int64_t n = count(i - reach, i + reach) - count(i - gap, i + gap);
        if (n > 0) {
            result[static_cast<std::size_t>(i)] =
                (sum(i - reach, i + reach) - sum(i - gap, i + gap)) / static_cast<double>(n);
        }
    }
    return result;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

std::vector<CaptureTime> SortedCopy(std::span<const CaptureTime> times) {
    std::vector<CaptureTime> sorted(times.begin(), times.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

OffsetEstimate EstimateClockOffset(std::span<const CaptureTime> reference,
                                   std::span<const CaptureTime> camera) {
    OffsetEstimate estimate;
    if (reference.size() < MinimumPictures || camera.size() < MinimumPictures) {
        return estimate;
    }
    const std::vector<CaptureTime> referenceTimes = SortedCopy(reference);
    const std::vector<CaptureTime> cameraTimes = SortedCopy(camera);

    // Coarse: every lag of the range, each scored against its surroundings
    // in units of the spread that chance alone gives there.
    const std::vector<Bin> referenceBins = Binned(referenceTimes, CoarseWidth, CoarseClip);
    const std::vector<Bin> cameraBins = Binned(cameraTimes, CoarseWidth, CoarseClip);
    std::vector<double> sums;
    std::vector<double> squares;
    Correlate(referenceBins, cameraBins, 0, CoarseLags, sums, &squares);
    const std::vector<double> smooth = Smoothed(sums, {0.25, 0.5, 0.25});
    const std::vector<double> baseline = Surroundings(smooth, BaselineReach, PeakReach);
    // The variance that chance gives a lag's sum of products: the products'
    // variance times the number of overlapping bins (empty ones included), so
    // that a camera that shoots all the time is not taken for noisier than it is.
    const std::int64_t referenceFirst = referenceBins.front().index;
    const std::int64_t referenceLast = referenceBins.back().index;
    const std::int64_t cameraFirst = cameraBins.front().index;
    const std::int64_t cameraLast = cameraBins.back().index;
    for (std::size_t i = 0; i < sums.size(); ++i) {
        const std::int64_t lag = static_cast<std::int64_t>(i) - CoarseLags;
        const std::int64_t overlap = std::min(referenceLast, cameraLast + lag) -
                                     std::max(referenceFirst, cameraFirst + lag) + 1;
        if (overlap > 0) {
            squares[i] =
                std::max(squares[i] - sums[i] * sums[i] / static_cast<double>(overlap), 0.0);
        }
    }
    const std::vector<double> variance = Surroundings(squares, BaselineReach, 0);
    std::vector<double> positive;
    for (const double v : variance) {
        if (v > 0) {
            positive.push_back(v);
        }
    }
    // The variance of the well-overlapping offsets holds for all: where the
    // cameras overlap little, one chance coincidence must not stand out.
    double varianceFloor = 0;
    if (!positive.empty()) {
        const auto rank =
            positive.begin() + static_cast<std::ptrdiff_t>(
                                   VarianceFloorRank * static_cast<double>(positive.size() - 1));
        std::nth_element(positive.begin(), rank, positive.end());
        varianceFloor = *rank;
    }
    std::vector<double> scores(sums.size(), 0.0);
    std::vector<double> overlapping;
    for (std::size_t i = 0; i < sums.size(); ++i) {
        if (variance[i] > 0) {
            // [1 2 1] / 4 smoothing keeps 6 / 16 of the variance.
            scores[i] =
                (smooth[i] - baseline[i]) / std::sqrt(0.375 * std::max(variance[i], varianceFloor));
            overlapping.push_back(scores[i]);
        }
    }
    if (overlapping.size() < 2 * BaselineReach) {
        return estimate;
    }
    const double centre = Median(overlapping);

    const auto best =
        static_cast<std::size_t>(std::max_element(scores.begin(), scores.end()) - scores.begin());
    double rival = 0;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        const auto distance = static_cast<std::int64_t>(i > best ? i - best : best - i);
        if (distance > RivalDistance) {
            rival = std::max(rival, scores[i] - centre);
        }
    }
    const double score = scores[best] - centre;
    const double rivalShare = score > 0 ? rival / score : 1.0;
    const double lead = score - rival;
    estimate.score = score;
    estimate.rivalShare = rivalShare;
    if (lead < LeastLead || rivalShare > RivalRatio) {
        return estimate;
    }

    // Fine: every second around the coarse lag, smoothed.
    const std::int64_t coarse = (static_cast<std::int64_t>(best) - CoarseLags) * CoarseWidth;
    const std::vector<Bin> referenceSeconds = Binned(referenceTimes, 1, FineClip);
    const std::vector<Bin> cameraSeconds = Binned(cameraTimes, 1, FineClip);
    std::vector<double> fine;
    Correlate(referenceSeconds, cameraSeconds, coarse, FineReach, fine, nullptr);
    std::vector<double> kernel;
    for (int k = -5; k <= 5; ++k) {
        kernel.push_back(std::exp(-0.5 * k * k / (FineSigma * FineSigma)));
    }
    const std::vector<double> fineSmooth = Smoothed(fine, kernel);
    std::size_t bestSecond = static_cast<std::size_t>(FineReach);
    for (std::int64_t d = FineReach - FineSearch; d <= FineReach + FineSearch; ++d) {
        if (fineSmooth[static_cast<std::size_t>(d)] > fineSmooth[bestSecond]) {
            bestSecond = static_cast<std::size_t>(d);
        }
    }
    estimate.found = true;
    estimate.offset = coarse + static_cast<std::int64_t>(bestSecond) - FineReach;
    estimate.confidence = std::clamp(LeastConfidence + (1 - LeastConfidence) * (lead - LeastLead) /
                                                           (SureLead - LeastLead),
                                     0.0, 1.0);
    return estimate;
}

std::optional<std::int64_t> ZoneClockOffset(std::u16string_view referenceZone,
                                            std::u16string_view cameraZone) {
    const auto referenceOffset = ParseZoneOffset(referenceZone);
    const auto cameraOffset = ParseZoneOffset(cameraZone);
    if (!referenceOffset || !cameraOffset || *referenceOffset == *cameraOffset) {
        return std::nullopt;
    }
    return std::int64_t{*referenceOffset} - *cameraOffset;
}

std::u16string ReferenceCamera(const std::vector<CameraGroup>& groups) {
    return groups.empty() ? std::u16string() : groups.front().camera;
}

std::vector<CameraSuggestion> SuggestCameraOffsets(const PictureList& pictures,
                                                   const std::u16string& reference,
                                                   std::stop_token stop) {
    const std::vector<CameraGroup> groups = GroupCameras(pictures);
    std::unordered_map<std::u16string, std::size_t> indexOf;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        indexOf.emplace(groups[i].camera, i);
    }
    const CaptureTime threshold = CaptureTimeThreshold();
    std::vector<std::vector<CaptureTime>> times(groups.size());
    for (const PictureEntry& entry : pictures) {
        const std::size_t index = indexOf.at(entry.camera);
        if (entry.camera == reference) {
            if (entry.captureTime > threshold) {
                times[index].push_back(entry.captureTime);
            }
        } else if (IsShiftable(entry)) {
            times[index].push_back(entry.recordedTime);
        }
    }
    const auto referenceIndex = indexOf.find(reference);
    std::vector<CameraSuggestion> suggestions;
    for (std::size_t i = 0; i < groups.size() && !stop.stop_requested(); ++i) {
        if (groups[i].camera == reference) {
            continue;
        }
        CameraSuggestion suggestion;
        suggestion.camera = groups[i].camera;
        if (referenceIndex != indexOf.end()) {
            const OffsetEstimate estimate =
                EstimateClockOffset(times[referenceIndex->second], times[i]);
            if (estimate.found) {
                suggestion.source = SuggestionSource::Activity;
                suggestion.offset = estimate.offset;
                suggestion.confidence = estimate.confidence;
            } else if (const auto zone =
                           ZoneClockOffset(groups[referenceIndex->second].zone, groups[i].zone)) {
                suggestion.source = SuggestionSource::Zone;
                suggestion.offset = *zone;
                suggestion.confidence = ZoneSuggestionConfidence;
            }
        }
        suggestions.push_back(std::move(suggestion));
    }
    return suggestions;
}

} // namespace velmora
