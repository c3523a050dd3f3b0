#include "metadata/JpegWalker.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

namespace velmora {

namespace {

constexpr int StartOfScan = 0xDA;
constexpr int EndOfImage = 0xD9;
constexpr int Comment = 0xFE;
constexpr int App0 = 0xE0;
constexpr int App1 = 0xE1;

bool IsFrameHeader(int marker) {
    switch (marker) {
    case 0xC0:
    case 0xC1:
    case 0xC2:
    case 0xC3:
    case 0xC5:
    case 0xC6:
    case 0xC7:
    case 0xC9:
    case 0xCA:
    case 0xCB:
    case 0xCD:
    case 0xCE:
    case 0xCF:
        return true;
    default:
        return false;
    }
}

} // namespace

JpegWalker::JpegWalker(ExifReader& exifReader, SectionSink sink)
    : reader(exifReader), info(exifReader.Record()), sectionsRead(std::move(sink)) {}

void JpegWalker::DiscardSection(bool retained) {
    if (retained) {
        --sectionCount;
        sections[static_cast<std::size_t>(sectionCount)] = JpegSection{};
    }
}

bool JpegWalker::ReadSections(PictureFile& file) {
    if (file.Get() != 0xD8) {
        return false;
    }
    // Discarded sections do not count towards SectionLimit, so a file of
    // endless empty APP0 sections is stopped by these bounds instead. A JPEG
    // embedded in another file counts from its own start.
    const std::uint64_t start = file.Position() - 2;
    const auto beyondLimit = [&file, start] { return file.Position() - start >= HeaderByteLimit; };
    int sectionsSeen = 0;
    for (;;) {
        if (sectionsSeen == SectionScanLimit || beyondLimit()) {
            reader.MarkScanCut();
            return reader.Fail("Too many sections in jpg file");
        }
        ++sectionsSeen;
        // Any number of fill bytes may stand in front of a marker code, up to
        // the scan's byte bound.
        int marker = file.Get();
        while (marker == 0xFF) {
            if (beyondLimit()) {
                reader.MarkScanCut();
                reader.Diagnose("too many padding unsigned chars\n");
                return false;
            }
            marker = file.Get();
        }
        // Once the table is full, a section is read into a scratch entry:
        // what the record needs of it is taken, and it is not retained.
        const bool retained = sectionCount < SectionLimit;
        JpegSection& section =
            retained ? sections[static_cast<std::size_t>(sectionCount)] : unretained;
        section = JpegSection{};
        section.marker = marker;

        section.fileOffset = file.Position();
        const int hi = file.Get();
        const int lo = file.Get();
        if (hi == EOF || lo == EOF || hi * 256 + lo < 2) {
            return reader.Fail("invalid marker");
        }
        const int length = hi * 256 + lo;
        section.length = length;
        // Most sections lie inside the block the file has read: they keep a
        // share of it instead of a copy. Others get a block of their own.
        const auto payload = static_cast<std::size_t>(length - 2);
        section.data = file.Share(2, payload, section.storage);
        if (section.data == nullptr) {
            try {
                section.storage = std::make_shared_for_overwrite<std::uint8_t[]>(
                    static_cast<std::size_t>(length));
            } catch (const std::bad_alloc&) {
                return reader.Fail("Could not allocate memory");
            }
            section.data = section.storage.get();
            section.data[0] = static_cast<std::uint8_t>(hi);
            section.data[1] = static_cast<std::uint8_t>(lo);
            if (file.Read(section.data + 2, payload) != payload) {
                return reader.Fail("Premature end of file?");
            }
        }
        std::uint8_t* data = section.data;
        if (retained) {
            ++sectionCount;
        }
        if (sectionsRead) {
            sectionsRead(section);
        }

        if (IsFrameHeader(marker)) {
            StoreFrameHeader(section);
            continue;
        }
        switch (marker) {
        case EndOfImage:
            reader.Diagnose("No image in jpeg!\n");
            return false;
        case StartOfScan:
            return true;
        case App0:
            DiscardSection(retained);
            break;
        case App1:
            if (length >= 6 && std::memcmp(data + 2, "Exif", 4) == 0) {
                info.hasExif = reader.DecodeExifSegment(data + 2, length, section.fileOffset + 2);
                if (!retained) {
                    unretainedExif = section.storage; // info.thumbnailData may point into it
                }
            } else {
                DiscardSection(retained);
            }
            break;
        case Comment:
            if (commentStored) {
                DiscardSection(retained);
            } else {
                commentStored = true;
                StoreComment(data, length);
            }
            break;
        default:
            break;
        }
    }
}

void JpegWalker::StoreFrameHeader(const JpegSection& section) {
    // Height, width and the component count sit in bytes 3 to 7; a shorter
    // frame header leaves the record as it is.
    if (section.length < 8) {
        return;
    }
    const std::uint8_t* data = section.data;
    info.height = data[3] * 256 + data[4];
    info.width = data[5] * 256 + data[6];
    info.isColor = data[7] == 3 ? 1 : 0;
    info.process = section.marker;
}

void JpegWalker::StoreComment(const std::uint8_t* data, int length) {
    const int end = std::min(length, static_cast<int>(info.comments.size()));
    std::size_t out = 0;
    for (int i = 2; i < end; ++i) {
        const std::uint8_t byte = data[i];
        if (byte == '\r' && i + 1 < end && data[i + 1] == '\n') {
            continue;
        }
        const bool kept = byte >= 0x20 || byte == '\n' || byte == '\t';
        info.comments[out++] = kept ? static_cast<char>(byte) : '?';
    }
    info.comments[out] = '\0';
}

} // namespace velmora
