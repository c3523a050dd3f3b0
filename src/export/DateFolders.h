#pragma once

// Destination folders: the main folder, the local day of a capture time, its
// folder name and the plan that sends every picture into the folder of its day
// under the main folder.
//
// Results depend on the machine's time zone, which is read afresh on every
// call. Any thread, though the plan walk changes the list and the state it is
// given (see PictureList and ExportState for who may touch them).

#include "collection/PictureList.h"
#include "export/ExportState.h"
#include "metadata/CaptureTime.h"

#include <string>
#include <vector>

namespace velmora {

// The start (local midnight) of the local day of `time`: -1 stands for the
// current time, another negative time for its absolute value. Returns -1 when
// the day start falls outside 1970-01-01 00:00:00 UTC to 3000-12-31 23:59:59
// UTC (so time 0 has no day east of UTC) or cannot be computed.
CaptureTime DayStartOf(CaptureTime time);

// The local date of `day` as "%Y-%m-%d" ("2011-05-07"); empty when the time
// cannot be converted.
std::u16string DateFolderText(CaptureTime day);

// Sends every picture to `mainFolder` (given the native separator at its end
// when it lacks one): the destination of an export into one folder, and where
// the plan walk starts from for date folders.
void SendToMainFolder(PictureList& pictureList, const std::u16string& mainFolder);

// The plan walk: empties the plan, makes `mainFolder` the export destination
// and, for every picture in list order, inserts (day, source path) into the
// plan and, when the picture's destination folder is the export destination
// (exact comparison) and its day is known, appends the day's date text and
// the native separator to its destination folder.
void PlanDateFolders(PictureList& pictureList, const std::u16string& mainFolder,
                     ExportState& state);

// One row of the date-folder overview: every distinct day of the plan except
// -1, ascending, numbered from 1.
struct DateFolderRow {
    int number = 0;
    std::u16string dateText;
    // The export destination followed by the date text and the separator.
    std::u16string fullDestination;
};
std::vector<DateFolderRow> DateFolderRows(const DateFolderPlan& plan,
                                          const ExportDestination& exportDestination);

} // namespace velmora
