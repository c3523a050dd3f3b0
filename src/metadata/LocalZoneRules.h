#pragma once

// Whether the rules of the machine's time zone can be read. Without them no
// local time is known: every capture time is unusable (-1, "Not Available")
// and no corrected time can be written. Windows reads them from the system's
// zone data, which can be missing or damaged; the C library on Linux takes
// UTC where it finds no rules, so there they are always at hand.
//
// Any thread.

#include <system_error>

namespace velmora {

// Why the zone's rules cannot be read ("The system's time zone rules cannot
// be read"), or no error when they can.
std::error_code LocalZoneRulesError();

} // namespace velmora
