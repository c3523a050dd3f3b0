/*
 * Reads one file's metadata. ReadPictureHeader opens a PictureFile and hands it to
 * ReadOpenedHeader, which records whether the open worked, runs ReadHeaderByKind under a scoped
 * ExifReader, closes the file and keeps the reader's last error. ReadHeaderByKind reads up to
 * FileKindProbeSize bytes from the start to tell the kind, and ReadHeaderOfKind sets the kind
 * itself. Both then dispatch through ReadByKind to that kind's walker.
 */
#include "metadata/PictureHeader.h"

#include "metadata/Cr3Reader.h"
#include "metadata/HeifReader.h"
#include "metadata/JpegWalker.h"
#include "metadata/MtsReader.h"
#include "metadata/PictureFile.h"
#include "metadata/RafReader.h"
#include "metadata/TiffRawReader.h"
#include "metadata/VideoReader.h"

#include <array>

namespace velmora {

namespace {

// Reads the file by the walker of its kind; `head` holds its first bytes.
bool ReadByKind(PictureFile& file, ExifReader& reader, ExifInfo& info, const std::uint8_t* head,
                std::size_t headSize, const JpegWalker::SectionSink& sections) {
    switch (info.kind) {
    case FileKind::Jpeg: {
        // The JPEG walker's protocol: the first byte (0xFF) is consumed.
        JpegWalker walker(reader, sections);
        // The head bytes are still in the read block, so Seek(1) costs no read. A failed seek
        // skips the walk.
        const bool read = file.Seek(1) && walker.ReadSections(file);
        info.thumbnailData = nullptr; // its bytes go with the walker
        return read;
    }
    case FileKind::Heif:
        return ReadHeifHeader(file, reader, info);
    case FileKind::TiffRaw:
        return ReadTiffRawHeader(file, reader, info);
    case FileKind::Cr3:
        return ReadCr3Header(file, reader, info);
    case FileKind::Raf:
        return ReadRafHeader(file, reader, info);
    case FileKind::Video:
        // The head bytes tell a transport stream from other videos.
        return IsTransportStream(head, headSize) ? ReadMtsHeader(file, reader, info)
                                                 : ReadVideoHeader(file, reader, info);
    case FileKind::Unknown:
        break;
    }
    // Unknown gets no walker and counts as not completed.
    return false;
}

HeaderReading ReadOpenedHeader(PictureFile& file, ExifInfo& info,
                               const ExifReader::DiagnosticSink& diagnostics) {
    HeaderReading reading;
    if (!file.IsOpen()) {
        reading.openFailure = file.OpenFailure();
        return reading;
    }
    reading.opened = true;
    reading.size = file.Size();
    {
        ExifReader reader(info, diagnostics);
        reading.completed = ReadHeaderByKind(file, reader, info);
        // Scanned means the kind was told, even when the walk then failed.
        reading.scanned = info.kind != FileKind::Unknown;
        file.Close();
        // The text is copied here because the reader is destroyed at the end of this scope.
        reading.lastError = reader.LastError();
    }
    // Cleared after the scope, since the bytes it pointed at went with the reader.
    info.thumbnailData = nullptr;
    return reading;
}

} // namespace

bool ReadHeaderByKind(PictureFile& file, ExifReader& reader, ExifInfo& info,
                      const JpegWalker::SectionSink& sections) {
    // The kind is told by the first bytes; they stay in the read block, so
    // going back costs no read.
    std::array<std::uint8_t, FileKindProbeSize> head{};
    // A failed seek leaves got at 0, so a closed file is also reported as "The file is empty".
    const std::size_t got = file.Seek(0) ? file.Read(head.data(), head.size()) : 0;
    info.kind = DetectFileKind(head.data(), got);
    if (info.kind == FileKind::Unknown) {
        reader.StoreError(got == 0 ? "The file is empty" : "Unknown file format");
        return false;
    }
    return ReadByKind(file, reader, info, head.data(), got, sections);
}

bool ReadHeaderOfKind(FileKind kind, PictureFile& file, ExifReader& reader, ExifInfo& info) {
    std::array<std::uint8_t, FileKindProbeSize> head{};
    const std::size_t got = file.Seek(0) ? file.Read(head.data(), head.size()) : 0;
    info.kind = kind;
    // No section sink is passed, and a short head (got below the probe size) still goes to the
    // walker.
    return ReadByKind(file, reader, info, head.data(), got, {});
}

HeaderReading ReadPictureHeader(const std::filesystem::path& path, ExifInfo& info,
                                const ExifReader::DiagnosticSink& diagnostics) {
    PictureFile file(path);
    return ReadOpenedHeader(file, info, diagnostics);
}

} // namespace velmora
