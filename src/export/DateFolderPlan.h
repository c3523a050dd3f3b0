#pragma once

// Which pictures go into which date folder: pairs of a day start (the
// CaptureTime of a local midnight, or -1 for a picture whose day cannot be
// represented) and a picture's source path, ordered by day. Pictures of one
// day keep the order in which they were inserted.
//
// Not synchronised: the UI thread, or the plan thread while the UI thread
// waits for it.

#include "metadata/CaptureTime.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace velmora {

class DateFolderPlan {
public:
    using Pairs = std::multimap<CaptureTime, std::u16string>;

    void clear() { pairs.clear(); }
    // Adds the pair after every pair of the same day.
    void insert(CaptureTime day, std::u16string sourcePath);

    // The distinct days, ascending (including -1 when present).
    std::vector<CaptureTime> days() const;

    const Pairs& entries() const { return pairs; }
    std::size_t size() const { return pairs.size(); }
    bool empty() const { return pairs.empty(); }

private:
    Pairs pairs;
};

} // namespace velmora
