#include "export/DateFolderPlan.h"

#include <utility>

namespace velmora {

void DateFolderPlan::insert(CaptureTime day, std::u16string sourcePath) {
    // A multimap inserts behind the equal keys it already holds.
    pairs.emplace(day, std::move(sourcePath));
}

std::vector<CaptureTime> DateFolderPlan::days() const {
    std::vector<CaptureTime> distinct;
    for (auto pair = pairs.begin(); pair != pairs.end(); pair = pairs.upper_bound(pair->first)) {
        distinct.push_back(pair->first);
    }
    return distinct;
}

} // namespace velmora
