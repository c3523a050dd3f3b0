#pragma once

// What the capture-time rewrite fuzzer does with one input. Shared by the fuzz
// target and by the test that replays the inputs it was given.

#include "export/CaptureTimeRewrite.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora::fuzz {

struct RewriteCheck {
    bool sourceHasTime = false; // the reader takes a DateTimeOriginal from the input
    RewriteOutcome outcome = RewriteOutcome::NothingToRewrite;
    bool failed = false; // the rewrite reported an error
    std::string fault;   // the broken promise; empty when every promise held
};

// The shift an input asks for: its last four bytes as a signed big-endian
// number of seconds (0 for inputs shorter than that).
std::int64_t ShiftOfInput(const std::uint8_t* bytes, std::size_t size);

// Rewrites a copy of `bytes` (a file in memory) by ShiftOfInput and checks the
// rewrite's promises: when the reader takes a DateTimeOriginal from the input,
// the copy read again gives that text moved by the calendar (or the outcome is
// NothingToRewrite or OutOfRange, as the text and the shift decide, with the
// copy byte for byte the input); otherwise the copy is the input, as it is
// when a limit stops the rewrite (LimitReached, any input). Bytes that
// change are digits that stay digits, but for a video or a CR3, whose movie
// header times are binary (and may not fit their fields: OutOfRange, the copy
// unchanged).
RewriteCheck CheckRewriteInput(const std::uint8_t* bytes, std::size_t size);

} // namespace velmora::fuzz
