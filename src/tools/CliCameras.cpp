/*
 * Prints the cameras table. It groups the pictures by camera with their offsets and picks the
 * reference camera. It then collects each camera's suggested offset against that reference and
 * writes one tab-separated line per group, in the groups' order.
 */
#include "collection/OffsetSuggestion.h"
#include "metadata/CaptureTime.h"
#include "tools/CliCommands.h"
#include "tools/CliOutput.h"
#include "tools/EscapedText.h"

#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velmora::cli {

namespace {

// A group without timed pictures has no meaningful first or last time, so both columns stay empty.
std::string TimeText(CaptureTime time, std::size_t timedPictures) {
    return timedPictures == 0 ? std::string() : Printable(FormatCaptureTime(time));
}

} // namespace

int Cameras(const PictureList& pictureList, const CameraOffsets& offsets) {
    const std::vector<CameraGroup> groups = GroupCameras(pictureList, offsets);
    const ReferenceChoice reference = ChooseReference(groups, pictureList);
    // Why the reference is the one, beside the table.
    if (!groups.empty()) {
        std::cerr << Escaped(ReferenceReasonText(reference)) << '\n';
    }
    std::map<std::u16string, CameraSuggestion> suggestions;
    // The suggestions are indexed by camera so each group's row can find its own. If a camera
    // appears twice, emplace keeps the first.
    for (CameraSuggestion& suggestion : SuggestCameraOffsets(pictureList, reference.camera)) {
        suggestions.emplace(suggestion.camera, std::move(suggestion));
    }
    std::cout << "camera\tpictures\tfirst\tlast\tzone\toffset\tsuggested\tconfidence\n";
    for (const CameraGroup& group : groups) {
        const auto suggestion = suggestions.find(group.camera);
        // A suggestion whose source is None counts as none: its suggested column is empty and its
        // confidence is 0.00.
        const bool suggested =
            suggestion != suggestions.end() && suggestion->second.source != SuggestionSource::None;
        // Sixteen bytes easily hold "%.2f" of any value from 0.00 to 1.00.
        char confidence[16];
        std::snprintf(confidence, sizeof confidence, "%.2f",
                      suggested ? suggestion->second.confidence : 0.0);
        // A camera's name is the bytes its pictures record: escaped, so that
        // the line stays one line.
        std::cout << Escaped(CameraName(group.camera)) << '\t' << group.pictures << '\t'
                  << TimeText(group.first, group.timedPictures) << '\t'
                  << TimeText(group.last, group.timedPictures) << '\t' << Printable(group.zone)
                  << '\t' << FormatClockOffset(group.offset) << '\t'
                  << (suggested ? FormatSuggestedOffset(suggestion->second) : std::string()) << '\t'
                  << confidence << '\n';
    }
    return ExitSuccess;
}

} // namespace velmora::cli
