#pragma once

// How the export worker reports to the window that started it.
//
// Any thread (the worker's).

#include <cstdint>
#include <string_view>

namespace velmora {

class ExportReports {
public:
    virtual ~ExportReports() = default;

    // `text` for the status log, exactly as given. Returns once the window
    // has the text (its own copy, or its handler has run), or at once,
    // without it, once the window is closing: the window may then be
    // waiting for this very thread.
    virtual void AppendLog(std::u16string_view text) = 0;
    // Queued: the pictures handled so far.
    virtual void Progress(std::int64_t handled) = 0;
    // Queued: the worker has ended.
    virtual void ExportFinished() = 0;
};

} // namespace velmora
