#pragma once

// What the XMP date fuzzer does with one input: the date properties of an XMP
// packet found and their edits checked (AppendXmpDateEdits). Shared by the
// fuzz target and by the test that replays its seeds and kept inputs.

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora::fuzz {

struct XmpCheck {
    std::size_t edits = 0; // the edits the packet gave
    std::string fault;     // the broken promise; empty when every promise held
};

// The most edits asked for from one packet: small, so that the bound is met.
inline constexpr std::size_t XmpEditLimit = 8;

// The input is a packet, led by the recorded reading when its first 19 bytes
// read as a full date text ("2011:09:26 16:15:09"; else that reading is
// taken and the whole input is the packet). The reading is moved by 40 days
// and an hour by the calendar. Checks the promises of every edit: it lies
// inside the packet and `before` is the packet's text there; it reads as a
// date form of its own length whose fields are the recorded reading's, as
// far as the form goes, and `after` reads as the same form with the
// corrected reading's; only digits change, into digits; no two edits touch
// the same byte; no more than XmpEditLimit edits.
XmpCheck CheckXmpInput(const std::uint8_t* bytes, std::size_t size);

} // namespace velmora::fuzz
