#pragma once

// The date properties of an XMP packet that hold a picture's recorded capture
// time, and the edits that give them a corrected one.
//
// Pure functions; any thread.

#include "export/DateText.h"
#include "metadata/CaptureTime.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora {

// The name that starts the payload of an APP1 segment holding an XMP packet.
inline constexpr std::string_view XmpSegmentName{"http://ns.adobe.com/xap/1.0/\0", 29};

// Appends to `edits` one edit for each value of exif:DateTimeOriginal,
// photoshop:DateCreated, xmp:CreateDate, xmp:ModifyDate,
// exif:DateTimeDigitized and tiff:DateTime in `packet` (attribute form name="value" or
// name='value', element form <name>value</name>) that holds the wall-clock
// reading `recorded`: "2011-09-26T16:15:09", optionally followed by
// fractional seconds and a zone ("+02:00", "Z"), or a shorter form
// ("2011-09-26T16:15", "2011-09-26") that matches as far as it goes. The
// edit writes `corrected` in the value's own form and length; fractional
// seconds and zone stay as they are. `packetOffset` is the file offset of
// packet[0]. Appends nothing once `edits` holds `limit` entries. Reads only
// inside `packet`.
void AppendXmpDateEdits(std::string_view packet, std::uint64_t packetOffset,
                        const DateTimeFields& recorded, const DateTimeFields& corrected,
                        std::vector<DateTextEdit>& edits, std::size_t limit);

} // namespace velmora
