/*
 * Converts window texts to file-system paths and back through UTF-16 strings and the file-system
 * seam.
 */
#include "app/PathText.h"

#include "collection/NativePath.h"
#include "filesystem/FileSystem.h"

namespace velmora {

std::filesystem::path FileSystemPathOfText(const QString& text) {
    return FileSystemPathOf(text.toStdU16String()).value_or(std::filesystem::path());
}

QString TextOfPath(const std::filesystem::path& path) {
    return QString::fromStdU16String(TextOfFileSystemPath(path));
}

bool PathExists(const QString& text) {
    // The empty check comes first, so an empty text never reaches the seam.
    return !text.isEmpty() && PathExists(FileSystemPathOfText(text));
}

} // namespace velmora
