#include "ContainerFuzzInput.h"

#include "MemoryFile.h"
#include "metadata/CaptureRecord.h"
#include "metadata/Cr3Reader.h"
#include "metadata/ExifPropertyList.h"
#include "metadata/ExifReader.h"
#include "metadata/HeifReader.h"
#include "metadata/MtsReader.h"
#include "metadata/PictureFile.h"
#include "metadata/RafReader.h"
#include "metadata/TiffRawReader.h"
#include "metadata/VideoReader.h"

#include <cstdlib>

namespace velmora::fuzz {

bool ReadContainerInput(FileKind kind, const std::uint8_t* bytes, std::size_t size) {
    static MemoryFile memory;
    memory.Hold(bytes, size);
    PictureFile file(memory.File());
    ExifInfo info{};
    {
        ExifReader reader(info);
        switch (kind) {
        case FileKind::Heif:
            ReadHeifHeader(file, reader, info);
            break;
        case FileKind::TiffRaw:
            ReadTiffRawHeader(file, reader, info);
            break;
        case FileKind::Cr3:
            ReadCr3Header(file, reader, info);
            break;
        case FileKind::Raf:
            ReadRafHeader(file, reader, info);
            break;
        case FileKind::Video:
            if (IsTransportStream(bytes, size)) {
                ReadMtsHeader(file, reader, info);
            } else {
                ReadVideoHeader(file, reader, info);
            }
            break;
        case FileKind::Jpeg:
        case FileKind::Unknown:
            std::abort(); // the metadata fuzzer reads these
        }
    }
    info.thumbnailData = nullptr; // its bytes died with the reader
    // What the record says must stay inside the file.
    if (info.previewLength != 0 &&
        (info.previewOffset > size || info.previewLength > size - info.previewOffset)) {
        std::abort();
    }
    ExifPropertyList rows;
    AppendExifProperties(info, rows);
    static_cast<void>(CaptureRecordOf(info));
    return info.hasExif;
}

} // namespace velmora::fuzz
