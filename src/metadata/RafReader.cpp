/*
 * Reads the embedded JPEG's offset and length as two big-endian words at byte 84. After checking
 * both, it keeps that JPEG as the preview, reads its header sections through the JPEG reader, and
 * takes the picture size from the EXIF pixel dimensions.
 */
#include "metadata/RafReader.h"

#include "metadata/ByteOrder.h"
#include "metadata/EmbeddedJpeg.h"

#include <array>

namespace velmora {

bool ReadRafHeader(PictureFile& file, ExifReader& reader, ExifInfo& info) {
    constexpr std::uint64_t JpegPlace = 84;
    std::array<std::uint8_t, 8> place{};
    if (!file.ReadAt(JpegPlace, place.data(), place.size())) {
        reader.StoreError("Premature end of file?");
        return false;
    }
    const std::uint32_t offset = BigEndian32(place.data());
    const std::uint32_t length = BigEndian32(place.data() + 4);
    // Offset is checked against Size() first so Size() - offset cannot wrap; for example, size
    // 1000, offset 900 and length 200 is rejected because 200 > 100.
    if (offset < JpegPlace + 8 || offset > file.Size() || length > file.Size() - offset) {
        reader.StoreError("Embedded JPEG past the end of the file");
        return false;
    }
    KeepLargestPreview(file, {{offset, length}}, info);
    const bool read = ReadEmbeddedJpegHeader(file, reader, offset);
    // The picture's size is the one its EXIF data gives, not the embedded
    // JPEG's frame.
    info.width = reader.PixelWidth() > 0 && reader.PixelHeight() > 0 ? reader.PixelWidth() : 0;
    info.height = info.width > 0 ? reader.PixelHeight() : 0;
    return read;
}

} // namespace velmora
