#include "export/PictureShots.h"
#include "metadata/CaptureTime.h"
#include "metadata/PictureHeader.h"
#include "metadata/Utf8ToWide.h"
#include "tools/CliCommands.h"
#include "tools/CliOutput.h"
#include "tools/EscapedText.h"

#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace velmora::cli {

// The lines are gathered and written in large blocks, and the threshold is
// computed once: per line the list then costs little beside the capture time's
// local-time breakdown.
int List(const PictureList& pictureList) {
    constexpr std::size_t BlockSize = 64 * 1024;
    const CaptureTime threshold = CaptureTimeThreshold();
    const std::string notAvailable = Printable(NotAvailableText);
    std::string lines;
    lines.reserve(BlockSize + 4096);
    // The files of a shot (RAW+JPEG) are listed together, under one position.
    std::vector<const PictureEntry*> order;
    order.reserve(pictureList.size());
    for (const PictureEntry& entry : pictureList) {
        order.push_back(&entry);
    }
    std::vector<std::pair<const PictureEntry*, int>> listed;
    listed.reserve(order.size());
    int position = 0;
    for (const auto& shot : GroupShots(order)) {
        ++position;
        for (const PictureEntry* file : shot) {
            listed.emplace_back(file, position);
        }
    }
    for (const auto& [file, shotPosition] : listed) {
        const PictureEntry& entry = *file;
        lines += std::to_string(shotPosition);
        lines += '\t';
        // Written straight into the output block: a list of thousands of
        // pictures makes no string per line.
        if (entry.captureTime > threshold) {
            AppendUtf8(lines, FormatCaptureTime(entry.captureTime));
        } else {
            lines += notAvailable;
        }
        lines += '\t';
        AppendEscaped(lines, entry.sourcePath);
        lines += '\n';
        if (lines.size() >= BlockSize) {
            std::cout.write(lines.data(), static_cast<std::streamsize>(lines.size()));
            lines.clear();
        }
    }
    std::cout.write(lines.data(), static_cast<std::streamsize>(lines.size()));
    return ExitSuccess;
}

} // namespace velmora::cli
