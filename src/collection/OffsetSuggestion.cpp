#include "collection/OffsetSuggestion.h"

#include "collection/GpsClock.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <unordered_map>

namespace velmora {

namespace {

// Pictures at most BurstGap seconds apart form a burst.
constexpr std::int64_t BurstGap = 2;
// Coarse pass: 10-second bins, every offset of the range.
constexpr std::int64_t CoarseWidth = 10;
constexpr std::int64_t CoarseLags = SuggestionRange / CoarseWidth;
// A burst counts at most this many pictures, and a bin of pictures at most
// this many times the camera's median count of a bin that holds any, so
// that a few long bursts do not outweigh the many moments the cameras share.
constexpr double CoarseClip = 3;
// A camera's usual rate around a bin: its mean count over this many bins
// either way.
constexpr std::int64_t RateReach = 30;
// Where a camera's usual rate is a picture per bin or more (it shoots all
// the time), its bursts run into each other: the fine pass then takes only
// its pictures in bins that exceed that rate by BusySpread of its standard
// deviations (what chance gives a count there); the camera is busy when
// BusyShare of its pictures or more lie where it shoots that much.
constexpr double BusyRate = 1;
constexpr double BusySpread = 2;
constexpr double BusyShare = 0.5;
// The correlation is smoothed with a triangle `reach` bins either way: tight
// for cameras that take a moment within seconds of each other, loose for
// photographers who take it up to a minute apart. The peak of an alignment
// then reaches 2 x reach + 1 bins either way, and a rival lies further away
// than 2 x reach + 4. A score is an alignment's excess over its
// surroundings in standard deviations that chance gives there, less the
// median score; the best is taken when it leads the best rival by
// `leastLead` and the rival reaches at most `rivalRatio` of it (tuned on the
// synthetic events of tests/support, see the camera benchmarks: the loose
// pass lets more through, as its peaks are wider and fewer).
struct CoarsePass {
    std::int64_t reach = 0;
    double leastLead = 0;
    double rivalRatio = 0;
};
// First the pictures per bin, tight (cameras that take a moment within
// seconds of each other, and cameras whose bursts run into each other); its
// rival may reach less, as single bins of many pictures line up by chance
// more often. Then the bursts per bin, tight and loose.
constexpr CoarsePass PicturePass{1, 4.0, 0.5};
constexpr CoarsePass BurstPasses[] = {{1, 4.0, 0.6}, {6, 2.6, 0.7}};
// Each offset is set against the offsets within 15 minutes around it (its
// own peak left out): the amount of activity that overlaps changes slowly
// with the offset, a shared moment lines up sharply.
constexpr std::int64_t BaselineReach = 90;
constexpr std::size_t MinimumPictures = 10;
// The scores' denominators never go below this rank of the variances.
constexpr double VarianceFloorRank = 0.8;
// The confidence of an alignment that just passes; it grows with the lead,
// to 1 at SureLead.
constexpr double LeastConfidence = 0.3;
constexpr double SureLead = 10.0;
// The correlation is worked out by FFT over at most this many bins, and
// only where that costs less than visiting the pairs of busy bins.
constexpr std::size_t LargestTransform = std::size_t{1} << 21;

// Fine pass: bursts whose first times differ by at most FineReach from the
// coarse offset are candidates, and those within MatchSeconds of the centre
// are matched.
constexpr std::int64_t FineReach = 150;
constexpr std::int64_t MatchSeconds = 60;
// Bursts of several pictures are used when at least this many pairs of them
// lie within MatchSeconds of the offset they give, or within one of the
// NarrowMatches (cameras that take a moment within seconds of each other);
// the uncertainty comes from this many resamples.
constexpr std::size_t LeastMatches = 5;
constexpr std::int64_t NarrowMatches[] = {5, 15};
// ... and when they exceed what chance gives there by this many of its
// standard deviations.
constexpr double LeastExcess = 3;
// Where a camera shoots all the time (BusyRate) or chance gives more than
// BusyPairs pairs around the offset, the best coarse alignment's rival may
// reach at most BusyRivalRatio of it.
constexpr double BusyPairs = 100;
constexpr double BusyRivalRatio = 0.5;
constexpr int Resamples = 100;

struct Bin {
    std::int64_t index = 0;
    double weight = 0;
};

std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

struct Burst {
    CaptureTime start = 0;
    std::size_t size = 0;
};

std::vector<Burst> Bursts(const std::vector<CaptureTime>& sorted) {
    std::vector<Burst> bursts;
    CaptureTime last = 0;
    for (const CaptureTime time : sorted) {
        if (bursts.empty() || time - last > BurstGap) {
            bursts.push_back({time, 0});
        }
        ++bursts.back().size;
        last = time;
    }
    return bursts;
}

// The camera's usual rate around each of `bins` (sorted): their mean weight
// over RateReach bins either way, empty ones included.
std::vector<double> UsualRates(const std::vector<Bin>& bins) {
    std::vector<double> rates;
    rates.reserve(bins.size());
    std::size_t low = 0;
    std::size_t high = 0;
    double window = 0;
    for (const Bin& bin : bins) {
        while (high < bins.size() && bins[high].index <= bin.index + RateReach) {
            window += bins[high++].weight;
        }
        while (bins[low].index < bin.index - RateReach) {
            window -= bins[low++].weight;
        }
        rates.push_back(window / (2 * RateReach + 1));
    }
    return rates;
}

// `bins` less the camera's usual rate around each (never below 0): the bins
// where it shot more than it usually does.
std::vector<Bin> AboveRate(const std::vector<Bin>& bins) {
    const std::vector<double> rates = UsualRates(bins);
    std::vector<Bin> excess;
    excess.reserve(bins.size());
    for (std::size_t i = 0; i < bins.size(); ++i) {
        const double weight = bins[i].weight - rates[i];
        if (weight > 0) {
            excess.push_back({bins[i].index, weight});
        }
    }
    return excess;
}

// The camera's bursts per bin, each at its first picture and counting its
// pictures up to CoarseClip, above the camera's usual rate.
std::vector<Bin> ActivityBins(const std::vector<Burst>& bursts) {
    std::vector<Bin> bins;
    for (const Burst& burst : bursts) {
        const std::int64_t index = FloorDivide(burst.start, CoarseWidth);
        if (bins.empty() || bins.back().index != index) {
            bins.push_back({index, 0});
        }
        bins.back().weight += std::min(static_cast<double>(burst.size), CoarseClip);
    }
    return AboveRate(bins);
}

// The camera's pictures per bin; `sorted` in time order.
std::vector<Bin> PictureCounts(const std::vector<CaptureTime>& sorted) {
    std::vector<Bin> bins;
    for (const CaptureTime time : sorted) {
        const std::int64_t index = FloorDivide(time, CoarseWidth);
        if (bins.empty() || bins.back().index != index) {
            bins.push_back({index, 0});
        }
        bins.back().weight += 1;
    }
    return bins;
}

// The camera's pictures per bin (`counts`, PictureCounts), each at most
// CoarseClip times its median count, above its usual rate.
std::vector<Bin> PictureBins(std::vector<Bin> counts) {
    std::vector<double> weights;
    weights.reserve(counts.size());
    for (const Bin& bin : counts) {
        weights.push_back(bin.weight);
    }
    const double clip = CoarseClip * std::max(Median(std::move(weights)), 1.0);
    for (Bin& bin : counts) {
        bin.weight = std::min(bin.weight, clip);
    }
    return AboveRate(counts);
}

struct Shots {
    std::vector<CaptureTime> times;
    bool busy = false; // BusyShare of the pictures or more lie where the rate reaches BusyRate
};

// The pictures of `sorted` (in time order, `counts` its PictureCounts) that
// the fine pass pairs: where the camera's usual rate reaches BusyRate, those
// in bins that exceed it by BusySpread standard deviations; all others.
Shots StandingOut(const std::vector<CaptureTime>& sorted, const std::vector<Bin>& counts) {
    const std::vector<double> rates = UsualRates(counts);
    Shots shots;
    shots.times.reserve(sorted.size());
    double inBusyBins = 0;
    auto next = sorted.begin();
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const auto end = next + static_cast<std::ptrdiff_t>(counts[i].weight);
        inBusyBins += rates[i] >= BusyRate ? counts[i].weight : 0;
        if (rates[i] < BusyRate ||
            counts[i].weight >= rates[i] + BusySpread * std::sqrt(rates[i])) {
            shots.times.insert(shots.times.end(), next, end);
        }
        next = end;
    }
    shots.busy = inBusyBins >= BusyShare * static_cast<double>(sorted.size());
    return shots;
}

using Complex = std::complex<double>;

// In-place FFT of a power-of-two length (inverse: unscaled).
void Transform(std::vector<Complex>& values, bool inverse) {
    const std::size_t size = values.size();
    for (std::size_t i = 1, j = 0; i < size; ++i) {
        std::size_t bit = size >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(values[i], values[j]);
        }
    }
    std::vector<Complex> roots(size / 2);
    const double turn = (inverse ? 2 : -2) * std::numbers::pi / static_cast<double>(size);
    for (std::size_t k = 0; k < roots.size(); ++k) {
        roots[k] = std::polar(1.0, turn * static_cast<double>(k));
    }
    for (std::size_t length = 2; length <= size; length <<= 1) {
        const std::size_t half = length / 2;
        const std::size_t stride = size / length;
        for (std::size_t i = 0; i < size; i += length) {
            for (std::size_t k = 0; k < half; ++k) {
                const Complex u = values[i + k];
                const Complex v = values[i + k + half] * roots[k * stride];
                values[i + k] = u + v;
                values[i + k + half] = u - v;
            }
        }
    }
}

// For every lag from -CoarseLags to CoarseLags (slot lag + CoarseLags): the
// sum over pairs of bins with reference index - camera index = lag of the
// product of their weights, and of the squared products. Both bin lists are
// sorted; the bins that no lag of the range pairs are left out beforehand.
void Correlate(const std::vector<Bin>& reference, const std::vector<Bin>& camera,
               std::vector<double>& sums, std::vector<double>& squares) {
    const auto slots = static_cast<std::size_t>(2 * CoarseLags + 1);
    sums.assign(slots, 0.0);
    squares.assign(slots, 0.0);
    if (reference.empty() || camera.empty()) {
        return;
    }
    // The pairs of busy bins within the range of each other.
    std::size_t pairs = 0;
    std::size_t low = 0;
    std::size_t high = 0;
    for (const Bin& bin : camera) {
        while (low < reference.size() && reference[low].index < bin.index - CoarseLags) {
            ++low;
        }
        while (high < reference.size() && reference[high].index <= bin.index + CoarseLags) {
            ++high;
        }
        pairs += high - low;
    }
    const std::int64_t referenceFirst = reference.front().index;
    const std::int64_t cameraFirst = camera.front().index;
    const auto referenceSpan =
        static_cast<std::size_t>(reference.back().index - referenceFirst + 1);
    const auto cameraSpan = static_cast<std::size_t>(camera.back().index - cameraFirst + 1);
    std::size_t size = 1;
    while (size < referenceSpan + cameraSpan && size <= LargestTransform) {
        size <<= 1;
    }
    const double transformCost =
        3.0 * static_cast<double>(size) * std::log2(static_cast<double>(size));
    if (size <= LargestTransform && transformCost < static_cast<double>(pairs)) {
        // Both correlations at once: the weights as real parts, their squares
        // as imaginary parts.
        std::vector<Complex> a(size);
        std::vector<Complex> b(size);
        for (const Bin& bin : reference) {
            a[static_cast<std::size_t>(bin.index - referenceFirst)] = {bin.weight,
                                                                       bin.weight * bin.weight};
        }
        for (const Bin& bin : camera) {
            b[static_cast<std::size_t>(bin.index - cameraFirst)] = {bin.weight,
                                                                    bin.weight * bin.weight};
        }
        Transform(a, false);
        Transform(b, false);
        std::vector<Complex> product(size);
        for (std::size_t k = 0; k < size; ++k) {
            const std::size_t mirror = (size - k) % size;
            const Complex a1 = (a[k] + std::conj(a[mirror])) * 0.5;
            const Complex a2 = (a[k] - std::conj(a[mirror])) * Complex(0, -0.5);
            const Complex b1 = (b[k] + std::conj(b[mirror])) * 0.5;
            const Complex b2 = (b[k] - std::conj(b[mirror])) * Complex(0, -0.5);
            product[k] = a1 * std::conj(b1) + Complex(0, 1) * a2 * std::conj(b2);
        }
        Transform(product, true);
        // product[d] (d taken round the size) sums reference[k + d] x camera[k]
        // over the dense arrays, so lag = d + referenceFirst - cameraFirst.
        const double scale = 1.0 / static_cast<double>(size);
        for (std::size_t slot = 0; slot < slots; ++slot) {
            const std::int64_t lag = static_cast<std::int64_t>(slot) - CoarseLags;
            const std::int64_t d = lag - referenceFirst + cameraFirst;
            if (d <= -static_cast<std::int64_t>(cameraSpan) ||
                d >= static_cast<std::int64_t>(referenceSpan)) {
                continue;
            }
            const Complex value =
                product[static_cast<std::size_t>(
                    (d % static_cast<std::int64_t>(size) + static_cast<std::int64_t>(size)) %
                    static_cast<std::int64_t>(size))] *
                scale;
            // What rounding leaves where nothing pairs is far below one product.
            sums[slot] = std::max(value.real(), 0.0);
            squares[slot] = std::max(value.imag(), 0.0);
        }
        return;
    }
    low = 0;
    for (const Bin& bin : camera) {
        const std::int64_t from = bin.index - CoarseLags;
        const std::int64_t to = bin.index + CoarseLags;
        while (low < reference.size() && reference[low].index < from) {
            ++low;
        }
        for (std::size_t r = low; r < reference.size() && reference[r].index <= to; ++r) {
            const auto slot = static_cast<std::size_t>(reference[r].index - from);
            const double product = bin.weight * reference[r].weight;
            sums[slot] += product;
            squares[slot] += product * product;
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

std::vector<CaptureTime> SortedCopy(std::span<const CaptureTime> times) {
    std::vector<CaptureTime> sorted(times.begin(), times.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

struct CoarseResult {
    bool found = false;
    std::int64_t offset = 0; // seconds
    double score = 0;
    double rivalShare = 1;
    double lead = 0;
    double confidence = 0;
};

// The best of the coarse alignments (CoarseOffset), the correlation `sums`
// smoothed with a triangle `reach` bins either way and set against its
// surroundings in units of the spread chance gives there (`variance`, never
// below `varianceFloor`).
CoarseResult ScoreAlignments(const std::vector<double>& sums, const std::vector<double>& variance,
                             double varianceFloor, const CoarsePass& pass) {
    const std::int64_t reach = pass.reach;
    CoarseResult result;
    std::vector<double> kernel;
    double kernelSquares = 0;
    for (std::int64_t k = -reach; k <= reach; ++k) {
        const double weight = static_cast<double>(reach + 1 - std::llabs(k)) /
                              static_cast<double>((reach + 1) * (reach + 1));
        kernel.push_back(weight);
        kernelSquares += weight * weight;
    }
    const std::vector<double> smooth = Smoothed(sums, kernel);
    const std::vector<double> baseline = Surroundings(smooth, BaselineReach, 2 * reach + 1);
    std::vector<double> scores(sums.size(), 0.0);
    std::vector<double> overlapping;
    for (std::size_t i = 0; i < sums.size(); ++i) {
        if (variance[i] > 0) {
            scores[i] = (smooth[i] - baseline[i]) /
                        std::sqrt(kernelSquares * std::max(variance[i], varianceFloor));
            overlapping.push_back(scores[i]);
        }
    }
    if (overlapping.size() < 2 * BaselineReach) {
        return result;
    }
    const double centre = Median(overlapping);
    const auto best =
        static_cast<std::size_t>(std::max_element(scores.begin(), scores.end()) - scores.begin());
    double rival = 0;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        const auto distance = static_cast<std::int64_t>(i > best ? i - best : best - i);
        if (distance > 2 * reach + 4) {
            rival = std::max(rival, scores[i] - centre);
        }
    }
    result.score = scores[best] - centre;
    result.rivalShare = result.score > 0 ? rival / result.score : 1.0;
    result.lead = result.score - rival;
    result.offset = (static_cast<std::int64_t>(best) - CoarseLags) * CoarseWidth;
    result.found = result.lead >= pass.leastLead && result.rivalShare <= pass.rivalRatio;
    result.confidence =
        std::clamp(LeastConfidence + (1 - LeastConfidence) * (result.lead - pass.leastLead) /
                                         (SureLead - pass.leastLead),
                   0.0, 1.0);
    return result;
}

// The best alignment of the activity `referenceBins` and `cameraBins`
// (sorted), by the first of `passes` that finds one (the last one's result
// otherwise).
CoarseResult CoarseOffset(std::vector<Bin> referenceBins, std::vector<Bin> cameraBins,
                          std::span<const CoarsePass> passes) {
    if (referenceBins.empty() || cameraBins.empty()) {
        return {};
    }
    // Only bins that some lag of the range pairs count; the spans follow.
    const auto within = [](std::vector<Bin>& bins, std::int64_t from, std::int64_t to) {
        std::erase_if(bins, [&](const Bin& bin) { return bin.index < from || bin.index > to; });
    };
    const std::int64_t referenceFirst = referenceBins.front().index;
    const std::int64_t referenceLast = referenceBins.back().index;
    within(cameraBins, referenceFirst - CoarseLags, referenceLast + CoarseLags);
    if (cameraBins.empty()) {
        return {};
    }
    within(referenceBins, cameraBins.front().index - CoarseLags,
           cameraBins.back().index + CoarseLags);

    std::vector<double> sums;
    std::vector<double> squares;
    Correlate(referenceBins, cameraBins, sums, squares);
    // The variance that chance gives a lag's sum of products: the products'
    // variance times the number of overlapping bins (empty ones included), so
    // that a camera that shoots all the time is not taken for noisier than it is.
    const std::int64_t first = referenceBins.front().index;
    const std::int64_t last = referenceBins.back().index;
    const std::int64_t cameraFirst = cameraBins.front().index;
    const std::int64_t cameraLast = cameraBins.back().index;
    for (std::size_t i = 0; i < sums.size(); ++i) {
        const std::int64_t lag = static_cast<std::int64_t>(i) - CoarseLags;
        const std::int64_t overlap =
            std::min(last, cameraLast + lag) - std::max(first, cameraFirst + lag) + 1;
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
    CoarseResult result;
    for (const CoarsePass& pass : passes) {
        result = ScoreAlignments(sums, variance, varianceFloor, pass);
        if (result.found) {
            break;
        }
    }
    return result;
}

// The differences (reference first time - camera first time) of the pairs
// of bursts within FineReach of the coarse offset, as slots from
// coarse - FineReach on, grouped by camera burst.
struct Candidates {
    std::vector<std::size_t> first; // per camera burst with any, where its slots start
    std::vector<std::uint16_t> slots;
    std::vector<std::pair<std::size_t, std::size_t>> bursts; // reference and camera burst
};

constexpr std::size_t FineSlots = 2 * FineReach + 1;

Candidates PairsAround(const std::vector<Burst>& referenceBursts,
                       const std::vector<Burst>& cameraBursts, std::int64_t coarse,
                       std::size_t smallest) {
    Candidates candidates;
    std::size_t low = 0;
    for (std::size_t c = 0; c < cameraBursts.size(); ++c) {
        if (cameraBursts[c].size < smallest) {
            continue;
        }
        const CaptureTime from = cameraBursts[c].start + coarse - FineReach;
        while (low < referenceBursts.size() && referenceBursts[low].start < from) {
            ++low;
        }
        const std::size_t before = candidates.slots.size();
        for (std::size_t r = low;
             r < referenceBursts.size() && referenceBursts[r].start <= from + 2 * FineReach; ++r) {
            if (referenceBursts[r].size >= smallest) {
                candidates.slots.push_back(
                    static_cast<std::uint16_t>(referenceBursts[r].start - from));
                candidates.bursts.emplace_back(r, c);
            }
        }
        if (candidates.slots.size() > before) {
            candidates.first.push_back(before);
        }
    }
    candidates.first.push_back(candidates.slots.size());
    return candidates;
}

// The slot where as many differences lie within MatchSeconds above it as
// below it, among such balance points the one with the most within
// MatchSeconds either way: the centre of the pairs that chance does not
// explain (those are spread evenly, and cancel out). -1 when there is none.
std::int64_t BalancePoint(const std::vector<double>& counts) {
    std::vector<double> prefix(counts.size() + 1, 0.0);
    for (std::size_t i = 0; i < counts.size(); ++i) {
        prefix[i + 1] = prefix[i] + counts[i];
    }
    const auto sum = [&](std::int64_t from, std::int64_t to) { // [from, to], inside
        return prefix[static_cast<std::size_t>(to + 1)] - prefix[static_cast<std::size_t>(from)];
    };
    const auto imbalance = [&](std::int64_t c) {
        return sum(c + 1, c + MatchSeconds) - sum(c - MatchSeconds, c - 1);
    };
    std::int64_t best = -1;
    double most = 0;
    const auto last = static_cast<std::int64_t>(counts.size()) - 1 - MatchSeconds;
    for (std::int64_t c = MatchSeconds; c < last; ++c) {
        const double here = imbalance(c);
        const double next = imbalance(c + 1);
        if (here >= 0 && next <= 0 && (here > 0 || next < 0 || c + 1 == last)) {
            const std::int64_t point = here <= -next ? c : c + 1;
            const double within = sum(point - MatchSeconds, point + MatchSeconds);
            if (within > most) {
                most = within;
                best = point;
            }
        }
    }
    return best;
}

struct FineResult {
    std::int64_t offset = 0;
    std::int64_t uncertainty = 0;
    std::size_t pairs = 0;  // pairs of bursts within MatchSeconds of the offset
    double chancePairs = 0; // of them, what chance alone gives
    std::pair<std::size_t, std::size_t> shown{0, 0};
    bool found = false;
};

// The offset around `coarse` from the pairs of bursts of at least `smallest`
// pictures (BalancePoint), and its uncertainty: how far it moves when the
// camera's bursts are drawn again with replacement (Resamples times, from a
// fixed seed), at the rate UncertaintyCoverage, plus a second for whole
// seconds.
FineResult FineOffset(const std::vector<Burst>& referenceBursts,
                      const std::vector<Burst>& cameraBursts, std::int64_t coarse,
                      std::size_t smallest, std::stop_token stop) {
    FineResult result;
    const Candidates candidates = PairsAround(referenceBursts, cameraBursts, coarse, smallest);
    const std::size_t groups = candidates.first.size() - 1;
    std::vector<double> counts(FineSlots, 0.0);
    for (const std::uint16_t slot : candidates.slots) {
        counts[slot] += 1;
    }
    const std::int64_t centre = BalancePoint(counts);
    if (centre < 0) {
        return result;
    }
    const auto within = [&](std::int64_t seconds) {
        std::size_t pairs = 0;
        for (const std::uint16_t slot : candidates.slots) {
            pairs += std::llabs(slot - centre) <= seconds ? 1 : 0;
        }
        return pairs;
    };
    result.pairs = within(MatchSeconds);
    // The pairs around the offset must stand out from those further out,
    // which chance alone gives: within MatchSeconds, or for bursts of several
    // pictures within one of the NarrowMatches (single pictures pair up by
    // chance too often for a choice of windows).
    const double chancePerSecond = static_cast<double>(candidates.slots.size() - result.pairs) /
                                   static_cast<double>(FineSlots - 2 * MatchSeconds - 1);
    const auto standsOut = [&](std::size_t pairs, std::int64_t seconds) {
        const double chance = chancePerSecond * static_cast<double>(2 * seconds + 1);
        return pairs >= LeastMatches &&
               static_cast<double>(pairs) - chance >= LeastExcess * std::sqrt(chance + 1);
    };
    result.chancePairs = chancePerSecond * (2 * MatchSeconds + 1);
    bool matched = standsOut(result.pairs, MatchSeconds);
    for (const std::int64_t seconds : NarrowMatches) {
        matched = matched || (smallest > 1 && standsOut(within(seconds), seconds));
    }
    if (!matched) {
        return result;
    }
    std::mt19937 random(static_cast<std::uint32_t>(candidates.slots.size()));
    std::uniform_int_distribution<std::size_t> pick(0, groups - 1);
    std::vector<std::int64_t> moves;
    for (int round = 0; round < Resamples && !stop.stop_requested(); ++round) {
        std::fill(counts.begin(), counts.end(), 0.0);
        for (std::size_t g = 0; g < groups; ++g) {
            const std::size_t drawn = pick(random);
            for (std::size_t i = candidates.first[drawn]; i < candidates.first[drawn + 1]; ++i) {
                counts[candidates.slots[i]] += 1;
            }
        }
        const std::int64_t again = BalancePoint(counts);
        moves.push_back(again < 0 ? FineReach : std::llabs(again - centre));
    }
    if (moves.empty()) {
        return result;
    }
    std::sort(moves.begin(), moves.end());
    const auto rank = static_cast<std::size_t>(
        std::ceil(UncertaintyCoverage * static_cast<double>(moves.size())) - 1);
    result.found = true;
    result.offset = coarse - FineReach + centre;
    result.uncertainty = moves[std::min(rank, moves.size() - 1)] + 1;
    // The pair to show first: both bursts of several pictures where there
    // are such, closest to the offset.
    std::size_t shownSize = 0;
    std::int64_t shownDistance = 0;
    for (std::size_t i = 0; i < candidates.slots.size(); ++i) {
        const auto [r, c] = candidates.bursts[i];
        const std::size_t size = std::min(referenceBursts[r].size, cameraBursts[c].size);
        const std::int64_t distance = std::llabs(candidates.slots[i] - centre);
        if (distance <= result.uncertainty && (shownSize == 0 || size > shownSize ||
                                               (size == shownSize && distance < shownDistance))) {
            shownSize = size;
            shownDistance = distance;
            result.shown = {r, c};
        }
    }
    return result;
}

} // namespace

OffsetEstimate EstimateClockOffset(std::span<const CaptureTime> reference,
                                   std::span<const CaptureTime> camera, std::stop_token stop) {
    OffsetEstimate estimate;
    if (reference.size() < MinimumPictures || camera.size() < MinimumPictures) {
        return estimate;
    }
    const std::vector<CaptureTime> referenceTimes = SortedCopy(reference);
    const std::vector<CaptureTime> cameraTimes = SortedCopy(camera);
    const std::vector<Bin> referenceCounts = PictureCounts(referenceTimes);
    const std::vector<Bin> cameraCounts = PictureCounts(cameraTimes);
    const Shots referenceShots = StandingOut(referenceTimes, referenceCounts);
    const Shots cameraShots = StandingOut(cameraTimes, cameraCounts);
    // Bursts of a camera that shoots all the time run into each other: only
    // its pictures count in the coarse pass.
    const bool busy = referenceShots.busy || cameraShots.busy;
    CoarseResult coarse = CoarseOffset(PictureBins(referenceCounts), PictureBins(cameraCounts),
                                       std::span(&PicturePass, 1));
    if (!coarse.found && !stop.stop_requested() && !busy) {
        coarse = CoarseOffset(ActivityBins(Bursts(referenceTimes)),
                              ActivityBins(Bursts(cameraTimes)), BurstPasses);
    }
    estimate.score = coarse.score;
    estimate.rivalShare = coarse.rivalShare;
    if (!coarse.found || stop.stop_requested()) {
        return estimate;
    }
    // Fine: bursts of several pictures where enough of them pair up, as
    // single pictures between moments mostly pair up by chance; all bursts
    // otherwise. Where a camera shoots all the time, the bursts of its
    // pictures that stand out from its usual rate.
    const std::vector<Burst> referenceBursts = Bursts(referenceShots.times);
    const std::vector<Burst> cameraBursts = Bursts(cameraShots.times);
    FineResult fine;
    for (const std::size_t smallest : {std::size_t{2}, std::size_t{1}}) {
        fine = FineOffset(referenceBursts, cameraBursts, coarse.offset, smallest, stop);
        if (fine.found || stop.stop_requested()) {
            break;
        }
    }
    // Where a camera shoots all the time, or many pairs of bursts lie around
    // the offset by chance, chance alignments stand out more: the best one
    // must lead its rival more clearly.
    if (!fine.found || stop.stop_requested() ||
        ((busy || fine.chancePairs > BusyPairs) && coarse.rivalShare > BusyRivalRatio)) {
        return estimate;
    }
    estimate.found = true;
    estimate.offset = fine.offset;
    estimate.uncertainty = fine.uncertainty;
    estimate.matchedBursts = fine.pairs;
    estimate.confidence = coarse.confidence;
    estimate.referenceBurst = referenceBursts[fine.shown.first].start;
    estimate.cameraBurst = cameraBursts[fine.shown.second].start;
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

std::string FormatSuggestedOffset(const CameraSuggestion& suggestion) {
    switch (suggestion.source) {
    case SuggestionSource::Activity:
        return FormatClockOffset(suggestion.offset) + " +/- " +
               std::to_string(suggestion.uncertainty) + " s";
    case SuggestionSource::Zone:
        return FormatClockOffset(suggestion.offset);
    case SuggestionSource::Gps: {
        std::string text = FormatClockOffset(suggestion.offset) + " (GPS, " +
                           std::to_string(suggestion.gpsPictures) + " pictures";
        if (suggestion.gpsDropped > 0) {
            text += ", " + std::to_string(suggestion.gpsDropped) + " stale left out";
        }
        return text + ")";
    }
    case SuggestionSource::None:
        break;
    }
    return {};
}

std::u16string ReferenceCamera(const std::vector<CameraGroup>& groups) {
    return groups.empty() ? std::u16string() : groups.front().camera;
}

namespace {

// The cameras of `pictures` that are phones (CaptureRecord::phone).
std::set<std::u16string> PhoneCameras(const PictureList& pictures) {
    std::set<std::u16string> phones;
    for (const PictureEntry& entry : pictures) {
        if (entry.phone) {
            phones.insert(entry.camera);
        }
    }
    return phones;
}

bool AgreesWithGps(const GpsClockError& measured) {
    return measured.found && std::llabs(measured.error) * 1000 <= GpsAgreement;
}

} // namespace

ReferenceChoice ChooseReference(const std::vector<CameraGroup>& groups,
                                const PictureList& pictures) {
    const auto measured = MeasureGpsClocks(pictures, ClockReading::Effective);
    const std::set<std::u16string> phones = PhoneCameras(pictures);
    for (const CameraGroup& group : groups) {
        const auto gps = measured.find(group.camera);
        if (gps != measured.end() && AgreesWithGps(gps->second)) {
            return {group.camera, ReferenceReason::Gps, gps->second.pictures};
        }
        // A phone whose GPS times say its clock is wrong is not trusted.
        if (phones.contains(group.camera) && (gps == measured.end() || !gps->second.found)) {
            return {group.camera, ReferenceReason::Phone, 0};
        }
    }
    if (groups.empty()) {
        return {};
    }
    return {ReferenceCamera(groups), ReferenceReason::MostPictures, 0};
}

std::u16string ReferenceReasonText(const ReferenceChoice& choice) {
    const std::u16string name =
        u"Reference: " +
        (choice.camera.empty() ? std::u16string(UnknownCameraName) : choice.camera);
    switch (choice.reason) {
    case ReferenceReason::Gps: {
        const std::string count = std::to_string(choice.gpsPictures);
        return name + u" (its clock agrees with GPS time on " +
               std::u16string(count.begin(), count.end()) + u" pictures)";
    }
    case ReferenceReason::Phone:
        return name + u" (a phone: the network sets its clock)";
    case ReferenceReason::MostPictures:
        return name + u" (the camera with the most pictures)";
    case ReferenceReason::Chosen:
        return name + u" (chosen by you)";
    case ReferenceReason::Remembered:
        return name + u" (chosen at an earlier event)";
    case ReferenceReason::None:
        break;
    }
    return {};
}

std::vector<CameraSuggestion> SuggestCameraOffsets(const PictureList& pictures,
                                                   const std::u16string& reference,
                                                   std::stop_token stop) {
    const std::vector<CameraGroup> groups = GroupCameras(pictures);
    // The reference's clock error at its effective times (milliseconds): measured against
    // GPS, or a phone's, which is its offset in force. Its clock is read in
    // the zone its pictures record (else by the local zone's rules), and so
    // are the GPS moments of the other cameras: a suggestion lines their
    // readings up with the reference's, whatever zone a camera was set to.
    const auto referenceGroup =
        std::find_if(groups.begin(), groups.end(),
                     [&](const CameraGroup& group) { return group.camera == reference; });
    const std::u16string referenceZone =
        referenceGroup != groups.end() ? referenceGroup->zone : std::u16string();
    const auto gpsErrors =
        MeasureGpsClocks(pictures, ClockReading::Recorded, std::u16string_view(referenceZone));
    std::optional<std::int64_t> referenceError;
    const auto effectiveErrors = MeasureGpsClocks(pictures, ClockReading::Effective);
    if (const auto measured = effectiveErrors.find(reference);
        measured != effectiveErrors.end() && measured->second.found) {
        referenceError = measured->second.errorMilliseconds;
    } else if (const auto phone = std::find_if(pictures.begin(), pictures.end(),
                                               [&](const PictureEntry& entry) {
                                                   return entry.camera == reference && entry.phone;
                                               });
               phone != pictures.end()) {
        referenceError = phone->clockOffset * 1000;
    }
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
        const auto gps = gpsErrors.find(groups[i].camera);
        if (referenceError && gps != gpsErrors.end() && gps->second.found) {
            suggestion.source = SuggestionSource::Gps;
            suggestion.offset = RoundedSeconds(*referenceError - gps->second.errorMilliseconds);
            suggestion.confidence = GpsSuggestionConfidence;
            suggestion.gpsPictures = gps->second.pictures;
            suggestion.gpsDropped = gps->second.dropped;
        } else if (referenceIndex != indexOf.end()) {
            const OffsetEstimate estimate =
                EstimateClockOffset(times[referenceIndex->second], times[i], stop);
            if (stop.stop_requested()) {
                break;
            }
            if (estimate.found) {
                suggestion.source = SuggestionSource::Activity;
                suggestion.offset = estimate.offset;
                suggestion.uncertainty = estimate.uncertainty;
                suggestion.confidence = estimate.confidence;
                suggestion.referenceBurst = estimate.referenceBurst;
                suggestion.cameraBurst = estimate.cameraBurst;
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
