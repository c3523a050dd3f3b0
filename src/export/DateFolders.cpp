/*
 * Works out the local day of a capture time, its "%Y-%m-%d" folder name and the date-folder plan.
 * PlanDateFolders runs DayStartOf on each picture, files the result in the plan, and appends the
 * date folder to each destination that still equals the export destination. DateFolderRows later
 * turns the plan's distinct days into numbered rows. The zone is read again on each DayStartOf
 * call, so a zone change between calls moves the days.
 */
#include "export/DateFolders.h"

#include "collection/NativePath.h"

#include <ctime>

namespace velmora {

namespace {

// The latest moment the date conversions accept: 3000-12-31 23:59:59 UTC.

bool LocalFields(std::time_t moment, std::tm& fields) {
#ifdef _WIN32
    // The system's zone, as the capture times read it.
    return BreakDownCaptureTime(moment, fields);
#else
    return ::localtime_r(&moment, &fields) != nullptr;
#endif
}

void RefreshTimeZone() {
#ifdef _WIN32
    ::_tzset();
#else
    ::tzset();
#endif
}

} // namespace

CaptureTime DayStartOf(CaptureTime time) {
    RefreshTimeZone();
    if (time == -1) {
        time = std::time(nullptr);
    } else if (time < 0) {
        if (time < -LatestCaptureTime) {
            return -1;
        }
        // Any other negative time stands for its absolute value: -86400 is read as 86400.
        time = -time;
    }
    if (time > LatestCaptureTime) {
        return -1;
    }
    std::tm fields{};
    if (!LocalFields(static_cast<std::time_t>(time), fields)) {
        return -1;
    }
#ifdef _WIN32
    const CaptureTime dayStart =
        LocalCaptureTime(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, 0, 0, 0);
#else
    fields.tm_hour = 0;
    fields.tm_min = 0;
    fields.tm_sec = 0;
    // With tm_isdst at -1, mktime decides whether summer time holds at that midnight, instead of
    // keeping the flag of the original time.
    fields.tm_isdst = -1;
    const std::time_t dayStart = std::mktime(&fields);
#endif
    // A day start before the epoch is refused: time 0 east of UTC falls on local 1970-01-01, whose
    // midnight is negative.
    if (dayStart < 0 || dayStart > LatestCaptureTime) {
        return -1;
    }
    return dayStart;
}

std::u16string DateFolderText(CaptureTime day) {
    std::tm fields{};
    if (day < 0 || day > LatestCaptureTime || !LocalFields(static_cast<std::time_t>(day), fields)) {
        return {};
    }
    char text[100];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d", &fields);
    return std::u16string(text, text + length);
}

void SendToMainFolder(PictureList& pictureList, const std::u16string& mainFolder) {
    const std::u16string destination = WithTrailingSeparator(mainFolder);
    for (PictureEntry& entry : pictureList) {
        entry.destinationPath = destination;
    }
}

void PlanDateFolders(PictureList& pictureList, const std::u16string& mainFolder,
                     ExportState& state) {
    state.dateFolderPlan.clear();
    state.exportDestination.set(mainFolder);
    const std::u16string& destination = state.exportDestination.folder();
    for (PictureEntry& entry : pictureList) {
        const CaptureTime day = DayStartOf(entry.captureTime);
        state.dateFolderPlan.insert(day, entry.sourcePath);
        // Comparing with the normalised destination leaves alone a picture already sent elsewhere,
        // or one whose date folder an earlier walk appended; a day of -1 still enters the plan.
        if (day != -1 && entry.destinationPath == destination) {
            entry.destinationPath += DateFolderText(day);
            entry.destinationPath += NativeSeparator;
        }
    }
}

std::vector<DateFolderRow> DateFolderRows(const DateFolderPlan& plan,
                                          const ExportDestination& exportDestination) {
    std::vector<DateFolderRow> rows;
    for (const CaptureTime day : plan.days()) {
        if (day == -1) {
            continue;
        }
        DateFolderRow row;
        row.number = static_cast<int>(rows.size()) + 1;
        row.dateText = DateFolderText(day);
        row.fullDestination = WithTrailingSeparator(exportDestination.folder() + row.dateText);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace velmora
