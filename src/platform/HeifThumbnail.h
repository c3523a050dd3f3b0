#pragma once

// The picture of a HEIF file (HEIC, HEIF, HIF, AVIF) for a thumbnail, decoded
// with libheif: the primary image's stored thumbnail when the file has one,
// otherwise the primary image itself (a full decode, which takes a while on
// a large picture: callers keep it off the window's thread).
//
// Any thread; calls share nothing.

#include <QImage>

#include <filesystem>

namespace velmora {

// The largest width or height libheif is allowed to decode: far above any
// camera's, low enough that a hostile file cannot make it allocate
// gigabytes.
inline constexpr int HeifDecodeSizeLimit = 16384;

// The decoded picture of `file` in RGB, its orientation applied; a null image
// when the file cannot be read or decoded.
QImage DecodeHeifThumbnail(const std::filesystem::path& file);

} // namespace velmora
