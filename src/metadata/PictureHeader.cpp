#include "metadata/PictureHeader.h"

#include "metadata/Utf8ToWide.h"

#include <array>

namespace velmora {

namespace {

// Bytes the stream reads at a time: one read brings in the header sections of
// most camera pictures.
constexpr std::size_t ReadBufferSize = 16 * 1024;

bool IsWellFormed(const std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit == u'\0') {
            return false;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
                return false;
            }
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

} // namespace

FileHandle OpenForReading(const std::u16string& path) {
    if (path.empty() || !IsWellFormed(path)) {
        return {};
    }
#ifdef _WIN32
    return FileHandle(_wfopen(reinterpret_cast<const wchar_t*>(path.c_str()), L"rb"));
#else
    return FileHandle(std::fopen(WideToUtf8(path).c_str(), "rb"));
#endif
}

HeaderReading ReadPictureHeader(const std::u16string& path, ExifInfo& info,
                                const ExifReader::DiagnosticSink& diagnostics) {
    HeaderReading reading;
    std::array<char, ReadBufferSize> buffer; // outlives the stream that reads through it
    FileHandle file = OpenForReading(path);
    if (!file) {
        return reading;
    }
    reading.opened = true;
    std::setvbuf(file.get(), buffer.data(), _IOFBF, buffer.size());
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
