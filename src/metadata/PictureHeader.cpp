#include "metadata/PictureHeader.h"

#include <filesystem>

namespace velmora {

FileHandle OpenForReading(const std::u16string& path) {
    if (path.empty() || path.find(u'\0') != std::u16string::npos) {
        return {};
    }
#ifdef _WIN32
    return FileHandle(_wfopen(reinterpret_cast<const wchar_t*>(path.c_str()), L"rb"));
#else
    try {
        const std::filesystem::path native(path);
        return FileHandle(std::fopen(native.c_str(), "rb"));
    } catch (const std::exception&) {
        return {}; // not convertible to the system's file-name encoding
    }
#endif
}

HeaderReading ReadPictureHeader(const std::u16string& path, ExifInfo& info,
                                const ExifReader::DiagnosticSink& diagnostics) {
    HeaderReading reading;
    FileHandle file = OpenForReading(path);
    if (!file) {
        return reading;
    }
    reading.opened = true;
    {
        ExifReader reader(info, diagnostics);
        if (std::getc(file.get()) == 0xFF) {
            reading.scanned = true;
            reading.completed = reader.ReadSections(file.get());
        }
        file.reset();
        reading.lastError = reader.LastError();
    }
    info.thumbnailData = nullptr;
    return reading;
}

} // namespace velmora
