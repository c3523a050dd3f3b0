// DecodeHeifThumbnail for a build without libheif (a Windows build made
// without a libheif for MinGW): no HEIF picture is decoded, so the preview
// shows its placeholder for them.

#include "platform/HeifThumbnail.h"

namespace velmora {

QImage DecodeHeifThumbnail(const std::filesystem::path&) {
    return {};
}

} // namespace velmora
