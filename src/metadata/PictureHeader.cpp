#include "metadata/PictureHeader.h"

#include "metadata/PictureFile.h"

namespace velmora {

namespace {

HeaderReading ReadOpenedHeader(PictureFile& file, ExifInfo& info,
                               const ExifReader::DiagnosticSink& diagnostics) {
    HeaderReading reading;
    if (!file.IsOpen()) {
        reading.openFailure = file.OpenFailure();
        return reading;
    }
    reading.opened = true;
    {
        ExifReader reader(info, diagnostics);
        if (file.Get() == 0xFF) {
            reading.scanned = true;
            reading.completed = reader.ReadSections(file);
        }
        file.Close();
        reading.lastError = reader.LastError();
    }
    info.thumbnailData = nullptr;
    return reading;
}

} // namespace

HeaderReading ReadPictureHeader(const std::u16string& path, ExifInfo& info,
                                const ExifReader::DiagnosticSink& diagnostics) {
    PictureFile file(path);
    return ReadOpenedHeader(file, info, diagnostics);
}

HeaderReading ReadPictureHeader(const std::filesystem::path& path, ExifInfo& info,
                                const ExifReader::DiagnosticSink& diagnostics) {
    PictureFile file(path);
    return ReadOpenedHeader(file, info, diagnostics);
}

} // namespace velmora
