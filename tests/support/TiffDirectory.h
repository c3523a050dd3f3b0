#pragma once

// One image file directory (IFD) of a TIFF/EXIF block under construction: its
// entries in the order they are added, the sub-directories they link to and the
// next directory. Values are kept as numbers and bytes and are only encoded, in
// the block's byte order, when TiffBuilder lays the block out, so one
// description yields identical Intel and Motorola blocks.
//
// A plain value type for tests and benchmarks; any thread.

#include "metadata/ExifTags.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace velmora::fixture {

// TIFF field types (format codes) and the EXIF tags the fixtures use most.
namespace tiff {
inline constexpr std::uint16_t Byte = 1, Ascii = 2, Short = 3, Long = 4, Rational = 5, SByte = 6,
                               Undefined = 7, SShort = 8, SLong = 9, SRational = 10, Float = 11,
                               Double = 12;
} // namespace tiff

// The tag numbers, as the reader knows them.
namespace tag = ::velmora::tag;

class TiffDirectory {
public:
    // One number written with `size` bytes in the block's byte order.
    struct Unit {
        std::uint64_t value;
        std::uint8_t size;
    };

    enum class Kind { Value, Raw, SubDirectory, ThumbnailOffset };

    struct Entry {
        std::uint16_t tag = 0;
        std::uint16_t format = 0;
        std::uint32_t count = 0;
        Kind kind = Kind::Value;
        std::vector<Unit> units;         // Kind::Value: the value's numbers, in order
        std::vector<std::uint8_t> bytes; // Kind::Value: bytes copied as they are (after units);
                                         // Kind::ThumbnailOffset: the thumbnail
        std::uint32_t rawField = 0;      // Kind::Raw: the value/offset field itself
        std::shared_ptr<const TiffDirectory> subDirectory; // Kind::SubDirectory
    };

    // Text with its terminating zero (count = size + 1), format ASCII.
    TiffDirectory& Ascii(std::uint16_t tag, std::string_view text);
    // The bytes exactly as given, with `format` (ASCII without a zero, UNDEFINED, BYTE).
    TiffDirectory& Bytes(std::uint16_t tag, std::uint16_t format, std::string_view bytes);
    TiffDirectory& Short(std::uint16_t tag, std::uint16_t value);
    TiffDirectory& Long(std::uint16_t tag, std::uint32_t value);
    TiffDirectory& SShort(std::uint16_t tag, std::int16_t value);
    TiffDirectory& SLong(std::uint16_t tag, std::int32_t value);
    TiffDirectory& SByte(std::uint16_t tag, std::int8_t value);
    TiffDirectory& Rational(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator);
    TiffDirectory& SRational(std::uint16_t tag, std::int32_t numerator, std::int32_t denominator);
    TiffDirectory& Float(std::uint16_t tag, float value);
    TiffDirectory& Double(std::uint16_t tag, double value);
    // Any tag with any format and count: `units` are written one after the other
    // in the block's byte order (inline when they fit in four bytes).
    TiffDirectory& Value(std::uint16_t tag, std::uint16_t format, std::uint32_t count,
                         std::vector<Unit> units);
    // An entry whose count and value/offset field are written as given and
    // nothing else is laid out: for offsets and counts that lie.
    TiffDirectory& Raw(std::uint16_t tag, std::uint16_t format, std::uint32_t count,
                       std::uint32_t valueField);
    // A LONG link (tag::ExifPointer, tag::InteropPointer, ...) to `directory`,
    // which is laid out behind this directory's values.
    TiffDirectory& SubDirectory(std::uint16_t tag, TiffDirectory directory);
    // tag::ThumbnailOffset and tag::ThumbnailLength entries for `thumbnail`,
    // whose bytes are laid out in the block.
    TiffDirectory& Thumbnail(std::vector<std::uint8_t> thumbnail);
    // The directory that follows this one (the thumbnail directory after the first).
    TiffDirectory& Next(TiffDirectory directory);
    // Writes `offset` as the next-directory offset instead of a laid-out directory.
    TiffDirectory& NextOffset(std::uint32_t offset);

    const std::vector<Entry>& Entries() const { return entries; }
    const TiffDirectory* NextDirectory() const { return next.get(); }
    std::optional<std::uint32_t> RawNextOffset() const { return rawNextOffset; }

private:
    std::vector<Entry> entries;
    std::shared_ptr<const TiffDirectory> next;
    std::optional<std::uint32_t> rawNextOffset;
};

} // namespace velmora::fixture
