#pragma once

// The main window's own messages and the interface through which threads
// deliver them. This header is free of Qt so that the worker routines of the
// toolkit-free core can use it.

#include <cstdint>

namespace velmora {

// First value free for the program's own messages.
inline constexpr std::uint32_t WmApp = 0x8000;

// The two parameters of a message and the handler's result.
using MessageParam = std::intptr_t;
using MessageResult = std::intptr_t;

// wParam is 0 for all of them.
enum UserMessage : std::uint32_t {
    UM_APPEND_LOG = WmApp + 10,      // sent; lParam: const std::u16string* to append, or 0
    UM_PROGRESS = WmApp + 11,        // posted; lParam: pictures handled so far in this run
    UM_PICTURE_LOADED = WmApp + 12,  // sent; lParam: address of the loaded PictureEntry
    UM_LOAD_FINISHED = WmApp + 13,   // posted at the end of every loader run
    UM_EXPORT_FINISHED = WmApp + 14, // posted by the export worker at its end
    UM_START_EXPORT = WmApp + 15,    // sent; start an export or handle a stop request
    UM_RELOAD_SETTINGS = WmApp + 16, // sent; reload the three settings
    UM_UPDATE_TOTAL = WmApp + 17,    // posted; lParam: number of pictures shown
};

// Delivers messages to one window's thread.
class MessageSink {
public:
    virtual ~MessageSink() = default;

    // Any thread. Queues the message and returns at once; the window handles
    // it later on its own thread, in order with the other queued messages.
    virtual void Post(UserMessage message, MessageParam wParam, MessageParam lParam) = 0;

    // Any thread. Runs the window's handler on the window's thread and returns
    // its result. From another thread the caller blocks until the handler has
    // run, so data passed by address may be used by the handler. Once the
    // window is closing, a send from another thread is refused: it returns 0
    // without running the handler (the window may then be waiting for the very
    // thread that sends).
    virtual MessageResult Send(UserMessage message, MessageParam wParam, MessageParam lParam) = 0;
};

} // namespace velmora
