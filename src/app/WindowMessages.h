#pragma once

// The main window's own messages and the interface through which threads
// deliver them: the loader's and the export worker's reports (LoadReports,
// ExportReports) become messages here. The window's dispatcher implements it.

#include "collection/LoadReports.h"
#include "export/ExportReports.h"

#include <cstdint>
#include <string_view>
#include <variant>

namespace velmora {

// First value free for the program's own messages.
inline constexpr std::uint32_t WmApp = 0x8000;

// What a handler returns to a sender.
using MessageResult = std::int64_t;

enum UserMessage : std::uint32_t {
    UM_APPEND_LOG = WmApp + 10,      // sent; a text to append
    UM_PROGRESS = WmApp + 11,        // posted; pictures handled so far in this run
    UM_PICTURES_LOADED = WmApp + 12, // posted; pictures of the running load read so far
    UM_LOAD_FINISHED = WmApp + 13,   // posted at the end of every loader run
    UM_EXPORT_FINISHED = WmApp + 14, // posted by the export worker at its end
    UM_START_EXPORT = WmApp + 15,    // sent; start an export or handle a stop request
    UM_RELOAD_SETTINGS = WmApp + 16, // sent; reload the three settings
    UM_UPDATE_TOTAL = WmApp + 17,    // posted; number of pictures shown
    UM_FOLDERS_SCANNED = WmApp + 18, // posted; the running load's folders are scanned
};

// One message and what it carries: nothing, a count or a text. The text of a
// sent message belongs to the sender, which waits until the handler has
// returned; posted messages carry counts only.
struct WindowMessage {
    using Payload = std::variant<std::monostate, std::int64_t, std::u16string_view>;

    UserMessage id;
    Payload payload;

    // The count, 0 when the message carries none.
    std::int64_t Count() const {
        const auto* count = std::get_if<std::int64_t>(&payload);
        return count != nullptr ? *count : 0;
    }
    // The text, empty when the message carries none.
    std::u16string_view Text() const {
        const auto* text = std::get_if<std::u16string_view>(&payload);
        return text != nullptr ? *text : std::u16string_view();
    }
};

// Delivers the messages to one window's thread: one call per message, which
// sends or posts it as that message is delivered.
//
// Sent: the call runs the window's handler on the window's thread and
// returns its result; from another thread the caller blocks until the handler
// has run. Once the window is closing, a send from another thread is refused:
// it returns 0 without running the handler (the window may then be waiting
// for the very thread that sends). A window may take a sent text as its own
// copy instead: the call then returns 0 once the text is copied, and the
// handler runs later, in order with the other messages (the main window does
// so for its log lines).
//
// Posted: the call queues the message and returns at once; the window
// handles it later on its own thread, in order with the other queued ones.
//
// Every call may be made from any thread.
class MessageSink : public LoadReports, public ExportReports {
public:
    // Sent: `text` appended to the status log exactly as given.
    void AppendLog(std::u16string_view text) final { Send({UM_APPEND_LOG, text}); }
    // Sent: start an export, or handle a request to stop the running one.
    MessageResult StartExport() { return Send({UM_START_EXPORT, {}}); }
    // Posted: the same, for a start that has to wait until the window is
    // done with what it does now.
    void PostStartExport() { Post({UM_START_EXPORT, {}}); }
    // Sent: read the three settings again; 1 when all three were loaded.
    MessageResult ReloadSettings() { return Send({UM_RELOAD_SETTINGS, {}}); }

    // Posted: the first `read` pictures of the running load are read; the
    // window shows them.
    void PicturesLoaded(std::int64_t read) final { Post({UM_PICTURES_LOADED, read}); }
    // Posted: pictures handled so far in the running load or export.
    void Progress(std::int64_t handled) final { Post({UM_PROGRESS, handled}); }
    // Posted: the folders of the running load are scanned (before the first
    // of its pictures is reported).
    void FoldersScanned() final { Post({UM_FOLDERS_SCANNED, {}}); }
    // Posted: a loader run has ended.
    void LoadFinished() final { Post({UM_LOAD_FINISHED, {}}); }
    // Posted: the export worker has ended.
    void ExportFinished() final { Post({UM_EXPORT_FINISHED, {}}); }
    // Posted: the number of pictures shown (its low 32 bits count).
    void UpdateTotal(std::int64_t shown) { Post({UM_UPDATE_TOTAL, shown}); }

protected:
    // The two ways of delivery, as described above.
    virtual void Post(const WindowMessage& message) = 0;
    virtual MessageResult Send(const WindowMessage& message) = 0;
};

} // namespace velmora
