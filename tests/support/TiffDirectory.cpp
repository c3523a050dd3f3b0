/*
 * Builder methods on TiffDirectory that each append one Entry, or two for Thumbnail, holding the
 * tag, format, count and how the value is stored, and return *this for chaining. The typed helpers
 * such as Short and Rational reduce to Value, which stores numbers as Units with byte sizes that
 * TiffBuilder later encodes in its byte order. Sub-directories and the next directory are held by
 * shared_ptr to const, so copying a TiffDirectory shares them.
 */
#include "support/TiffDirectory.h"

#include <bit>
#include <utility>

namespace velmora::fixture {

namespace {

// Kind defaults to Value; Raw, SubDirectory and ThumbnailOffset pass their own.
TiffDirectory::Entry NewEntry(std::uint16_t tag, std::uint16_t format, std::uint32_t count,
                              TiffDirectory::Kind kind = TiffDirectory::Kind::Value) {
    TiffDirectory::Entry entry;
    entry.tag = tag;
    entry.format = format;
    entry.count = count;
    entry.kind = kind;
    return entry;
}

} // namespace

TiffDirectory& TiffDirectory::Ascii(std::uint16_t tag, std::string_view text) {
    // The count includes the terminating zero: "abc" gives count 4 and 4 bytes, which fit inline.
    Entry entry = NewEntry(tag, tiff::Ascii, static_cast<std::uint32_t>(text.size() + 1));
    entry.bytes.assign(text.begin(), text.end());
    entry.bytes.push_back(0);
    entries.push_back(std::move(entry));
    return *this;
}

TiffDirectory& TiffDirectory::Bytes(std::uint16_t tag, std::uint16_t format,
                                    std::string_view bytes) {
    // No terminator is added, and the count is the exact byte count.
    Entry entry = NewEntry(tag, format, static_cast<std::uint32_t>(bytes.size()));
    entry.bytes.assign(bytes.begin(), bytes.end());
    entries.push_back(std::move(entry));
    return *this;
}

TiffDirectory& TiffDirectory::Short(std::uint16_t tag, std::uint16_t value) {
    return Value(tag, tiff::Short, 1, {{value, 2}});
}

TiffDirectory& TiffDirectory::Long(std::uint16_t tag, std::uint32_t value) {
    return Value(tag, tiff::Long, 1, {{value, 4}});
}

TiffDirectory& TiffDirectory::SShort(std::uint16_t tag, std::int16_t value) {
    // The cast keeps the two's-complement bits: -1 becomes 0xFFFF and is written as two bytes.
    return Value(tag, tiff::SShort, 1, {{static_cast<std::uint16_t>(value), 2}});
}

TiffDirectory& TiffDirectory::SLong(std::uint16_t tag, std::int32_t value) {
    return Value(tag, tiff::SLong, 1, {{static_cast<std::uint32_t>(value), 4}});
}

TiffDirectory& TiffDirectory::SByte(std::uint16_t tag, std::int8_t value) {
    return Value(tag, tiff::SByte, 1, {{static_cast<std::uint8_t>(value), 1}});
}

TiffDirectory& TiffDirectory::Rational(std::uint16_t tag, std::uint32_t numerator,
                                       std::uint32_t denominator) {
    // Count 1 but two 4-byte units make 8 bytes, so the value is laid out of line.
    return Value(tag, tiff::Rational, 1, {{numerator, 4}, {denominator, 4}});
}

TiffDirectory& TiffDirectory::SRational(std::uint16_t tag, std::int32_t numerator,
                                        std::int32_t denominator) {
    return Value(
        tag, tiff::SRational, 1,
        {{static_cast<std::uint32_t>(numerator), 4}, {static_cast<std::uint32_t>(denominator), 4}});
}

TiffDirectory& TiffDirectory::Float(std::uint16_t tag, float value) {
    // bit_cast stores the float's bits as an integer, so byte order is applied as for a LONG.
    return Value(tag, tiff::Float, 1, {{std::bit_cast<std::uint32_t>(value), 4}});
}

TiffDirectory& TiffDirectory::Double(std::uint16_t tag, double value) {
    return Value(tag, tiff::Double, 1, {{std::bit_cast<std::uint64_t>(value), 8}});
}

TiffDirectory& TiffDirectory::Value(std::uint16_t tag, std::uint16_t format, std::uint32_t count,
                                    std::vector<Unit> units) {
    // The count is stored as given and is not checked against the units' total size.
    Entry entry = NewEntry(tag, format, count);
    entry.units = std::move(units);
    entries.push_back(std::move(entry));
    return *this;
}

TiffDirectory& TiffDirectory::Raw(std::uint16_t tag, std::uint16_t format, std::uint32_t count,
                                  std::uint32_t valueField) {
    // rawField is written as it stands and nothing is appended to the block for it.
    Entry entry = NewEntry(tag, format, count, Kind::Raw);
    entry.rawField = valueField;
    entries.push_back(std::move(entry));
    return *this;
}

TiffDirectory& TiffDirectory::SubDirectory(std::uint16_t tag, TiffDirectory directory) {
    // A LONG with count 1, whose value field TiffBuilder fills with the sub-directory's offset.
    Entry entry = NewEntry(tag, tiff::Long, 1, Kind::SubDirectory);
    entry.subDirectory = std::make_shared<const TiffDirectory>(std::move(directory));
    entries.push_back(std::move(entry));
    return *this;
}

TiffDirectory& TiffDirectory::Thumbnail(std::vector<std::uint8_t> thumbnail) {
    const auto size = static_cast<std::uint32_t>(thumbnail.size());
    // The offset entry carries the bytes, and the length entry is appended right after it through
    // Long.
    Entry entry = NewEntry(tag::ThumbnailOffset, tiff::Long, 1, Kind::ThumbnailOffset);
    entry.bytes = std::move(thumbnail);
    entries.push_back(std::move(entry));
    return Long(tag::ThumbnailLength, size);
}

TiffDirectory& TiffDirectory::Next(TiffDirectory directory) {
    // Next and NextOffset clear each other, so whichever is called last decides the next-directory
    // field.
    next = std::make_shared<const TiffDirectory>(std::move(directory));
    rawNextOffset.reset();
    return *this;
}

TiffDirectory& TiffDirectory::NextOffset(std::uint32_t offset) {
    next.reset();
    rawNextOffset = offset;
    return *this;
}

} // namespace velmora::fixture
