#pragma once

// The window's paths: the texts the user sees and types (QString) and the
// file-system paths the files are reached by. A picture keeps the path it was
// found by; a text becomes a path only where the user typed or chose it, and
// every check on such a path goes through the file-system seam.
//
// Any thread.

#include <QString>

#include <filesystem>

namespace velmora {

// The file-system path a text names (FileSystemPathOf); empty when it names
// none.
std::filesystem::path FileSystemPathOfText(const QString& text);

// The text shown for a file-system path: a byte of a name that is not UTF-8
// shows as U+FFFD once the text reaches a widget.
QString TextOfPath(const std::filesystem::path& path);

// True when something stands at the path `text` names (PathExists of the
// file-system seam); false for an empty text or one that names no file.
bool PathExists(const QString& text);

} // namespace velmora
