#include "ContainerFuzzInput.h"

#include "MemoryFile.h"
#include "metadata/CaptureRecord.h"
#include "metadata/ExifPropertyList.h"
#include "metadata/ExifReader.h"
#include "metadata/PictureFile.h"
#include "metadata/PictureHeader.h"

#include <cstdlib>

namespace velmora::fuzz {

bool ReadContainerInput(FileKind kind, const std::uint8_t* bytes, std::size_t size) {
    static MemoryFile memory;
    memory.Hold(bytes, size);
    PictureFile file(memory.File());
    ExifInfo info{};
    if (kind == FileKind::Jpeg || kind == FileKind::Unknown) {
        std::abort(); // the metadata fuzzer reads these
    }
    {
        ExifReader reader(info);
        ReadHeaderOfKind(kind, file, reader, info);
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
