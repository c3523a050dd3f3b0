/*
 * Decodes a HEIF picture for a thumbnail through libheif. DecodeHeifThumbnail reads the file into
 * a context capped by HeifDecodeSizeLimit, takes the primary image, and asks StoredThumbnail for
 * its first embedded thumbnail. Decode turns a handle into an RGB888 QImage. A thumbnail that
 * fails to decode falls back to decoding the primary image. The unique_ptr aliases release every
 * libheif object taken here on each return path, so no early exit leaks one.
 */
#include "platform/HeifThumbnail.h"

#include <cstring>
#include <libheif/heif.h>
#include <memory>

namespace velmora {

namespace {

struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleRelease {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageRelease {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleRelease>;
using Image = std::unique_ptr<heif_image, ImageRelease>;

bool Succeeded(const heif_error& error) {
    return error.code == heif_error_Ok;
}

// The first stored thumbnail of `primary`, or none.
Handle StoredThumbnail(heif_image_handle* primary) {
    if (heif_image_handle_get_number_of_thumbnails(primary) < 1) {
        return nullptr;
    }
    heif_item_id id = 0;
    // Asks for at most one ID. The call returns how many IDs it wrote, so anything but 1 means
    // there is no usable thumbnail.
    if (heif_image_handle_get_list_of_thumbnail_IDs(primary, &id, 1) != 1) {
        return nullptr;
    }
    heif_image_handle* thumbnail = nullptr;
    if (!Succeeded(heif_image_handle_get_thumbnail(primary, id, &thumbnail))) {
        return nullptr;
    }
    return Handle(thumbnail);
}

QImage Decode(heif_image_handle* handle) {
    const int width = heif_image_handle_get_width(handle);
    const int height = heif_image_handle_get_height(handle);
    // Refuses zero or oversize dimensions before decoding allocates any pixel memory.
    if (width <= 0 || height <= 0 || width > HeifDecodeSizeLimit || height > HeifDecodeSizeLimit) {
        return {};
    }
    heif_image* decoded = nullptr;
    if (!Succeeded(heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                                     heif_chroma_interleaved_RGB, nullptr))) {
        return {};
    }
    // Owns the decoded image from here on, so each return below releases it.
    const Image image(decoded);
    const int planeWidth = heif_image_get_width(decoded, heif_channel_interleaved);
    const int planeHeight = heif_image_get_height(decoded, heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* plane =
        heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    // The stride must cover three bytes per pixel, or the row copy below would read past the end
    // of each row.
    if (plane == nullptr || planeWidth <= 0 || planeHeight <= 0 || stride < planeWidth * 3) {
        return {};
    }
    QImage result(planeWidth, planeHeight, QImage::Format_RGB888);
    if (result.isNull()) {
        return {};
    }
    // Rows are copied one at a time because the QImage's line length and libheif's stride can
    // differ. With a width of 1001, each copy moves 3003 bytes, while QImage pads its lines to
    // 3004.
    const auto rowBytes = static_cast<std::size_t>(planeWidth) * 3;
    for (int y = 0; y < planeHeight; ++y) {
        std::memcpy(result.scanLine(y), plane + static_cast<std::ptrdiff_t>(y) * stride, rowBytes);
    }
    return result;
}

} // namespace

QImage DecodeHeifThumbnail(const std::filesystem::path& file) {
    const Context context(heif_context_alloc());
    if (!context) {
        return {};
    }
    // Set before the file is read, so the cap is in place for everything read from it.
    heif_context_set_maximum_image_size_limit(context.get(), HeifDecodeSizeLimit);
    if (!Succeeded(heif_context_read_from_file(context.get(), file.c_str(), nullptr))) {
        return {};
    }
    heif_image_handle* primaryHandle = nullptr;
    if (!Succeeded(heif_context_get_primary_image_handle(context.get(), &primaryHandle))) {
        return {};
    }
    const Handle primary(primaryHandle);
    if (const Handle thumbnail = StoredThumbnail(primary.get())) {
        QImage image = Decode(thumbnail.get());
        if (!image.isNull()) {
            return image;
        }
    }
    return Decode(primary.get());
}

} // namespace velmora
