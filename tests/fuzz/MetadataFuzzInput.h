#pragma once

// What the metadata fuzzer does with one input. Shared by the fuzz target and
// by the test that reads again every input that once made it fail.

#include <cstddef>
#include <cstdint>

namespace velmora::fuzz {

// Which readings found EXIF data, so that a test can see the input got through.
struct MetadataReading {
    bool fileHasExif = false;    // the bytes read as a picture file
    bool segmentHasExif = false; // the bytes decoded as an EXIF segment
};

// Reads `bytes` as a picture file, as the program reads one: the section scan,
// the EXIF segment, the property listing and the capture time. Input that does
// not begin with 0xFF is also decoded on its own as the payload of an EXIF
// segment ("Exif\0\0" and the TIFF block), so that the fuzzer reaches the
// directory walk without first building a JPEG around it.
MetadataReading ReadMetadataInput(const std::uint8_t* bytes, std::size_t size);

} // namespace velmora::fuzz
