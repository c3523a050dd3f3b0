#include "export/DateFolders.h"
#include "export/ExportLog.h"
#include "export/ExportNaming.h"
#include "export/ExportPlan.h"
#include "export/ExportRun.h"
#include "export/ExportState.h"
#include "export/FolderWriteCheck.h"
#include "tools/CliCommands.h"
#include "tools/CliOutput.h"
#include "tools/EscapedText.h"

#include <iostream>
#include <string>
#include <unistd.h>
#include <utility>

namespace velmora::cli {

namespace {

// Says that the export would replace the `plan`'s taken names, and which.
void ReportTakenNames(const ExportPlan& plan) {
    std::cerr << "velmora-cli: " << plan.existingCount()
              << " file(s) already stand where copies would go; nothing was copied"
                 " (--existing replace replaces them, --existing continue numbers after them):\n";
    for (const std::u16string& path : plan.existingPaths(plan.existingCount())) {
        std::cerr << Escaped(path) << "\n";
    }
}

} // namespace

bool PrefixAccepted(const std::u16string& prefix) {
    int count = 0;
    std::u16string listText;
    if (CheckPrefix(prefix, count, listText)) {
        return true;
    }
    std::cerr << Printable(PrefixProblemText(prefix, count, listText, PrefixTextForm::Box)) << "\n";
    return false;
}

int Export(const Arguments& arguments, PictureList& pictureList) {
    if (pictureList.empty()) {
        std::cerr << "You have no files selected. Please, browse for source files and try again.\n";
        return ExitUsage;
    }

    // What the export wizard does: every picture goes to the main folder, or
    // to the main folder's date folder of its day.
    SendToMainFolder(pictureList, *arguments.destination);
    if (arguments.dateFolders) {
        ExportState state;
        PlanDateFolders(pictureList, *arguments.destination, state);
    }

    // What the export worker does, without pauses.
    const bool showProgress = ::isatty(STDERR_FILENO) == 1;
    pictureList.sort(); // the export order, before the plan is made
    ExportRun run(pictureList);
    run.setVerifyCopies(arguments.verify);
    ExportPlan plan(pictureList, arguments.prefix, arguments.startIndex,
                    arguments.existing == ExistingChoice::Continue
                        ? ExistingFiles::ContinueNumbering
                        : ExistingFiles::Replace);
    // A folder that takes no file is named before anything is copied.
    if (const auto unwritable = UnwritableFolders(plan); !unwritable.empty()) {
        std::cerr << "velmora-cli: " << Printable(UnwritableFoldersHeading(unwritable.size()))
                  << "\n";
        for (const UnwritableFolder& folder : unwritable) {
            std::cerr << Escaped(UnwritableFolderLine(folder)) << "\n";
        }
        return ExitCopyFailed;
    }
    // A continued numbering never refuses: a name taken after the folder was
    // listed (by another export, say) makes its copy move on to a free index.
    if (arguments.existing == ExistingChoice::Fail && plan.existingCount() > 0) {
        ReportTakenNames(plan);
        return ExitWouldReplace;
    }
    const ExportRunResult result = run.copy(
        std::move(plan), arguments.writeTimes, [] { return RunAnswer::Go; },
        [&](const PictureReport& report) {
            for (const std::u16string& line : report.copy.lines) {
                std::cout << LogLine(line);
            }
            std::cout << std::flush;
            if (showProgress) {
                std::cerr << "\r" << report.handled << " of " << pictureList.size() << " pictures"
                          << std::flush;
            }
        });
    if (showProgress) {
        std::cerr << "\r\033[K" << std::flush;
    }
    for (const std::u16string& line : result.endLines) {
        std::cout << LogLine(line);
    }
    const ExportCounts& counts = result.counts;
    for (const std::u16string& line :
         FinishedSummaryLines(counts.copied, counts.failed, static_cast<long>(pictureList.size()),
                              counts.timeKept, counts.failedSidecars, result.elapsedSeconds)) {
        std::cout << LogLine(line);
    }
    if (arguments.verify) {
        std::cout << LogLine(VerifiedSummaryText(counts.verified, counts.differing));
    }
    return counts.failed == 0 && counts.timeKept == 0 && counts.failedSidecars == 0 &&
                   counts.failedManifests == 0
               ? ExitSuccess
               : ExitCopyFailed;
}

} // namespace velmora::cli
