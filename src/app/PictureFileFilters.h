#pragma once

// The filters of the file dialogs that choose pictures.
//
// Any thread.

#include <QString>

namespace velmora {

// Three filters for a file-open dialog, separated by ";;": first `usualName`
// with "*.jpg", the dialog's default, then "All JPEG Image Files" with every
// extension of JpegExtensions ("*.jpg *.jpeg *.jpe"), then "All Supported
// Files" with every extension of SupportedExtensions (pictures, RAW files and
// videos). The dialog matches them in any letter case.
QString PictureFileFilters(const QString& usualName);

// The last of them, "All Supported Files (...)": the one the dialogs open
// with, so that no picture or video of a folder is hidden.
QString AllSupportedFilesFilter();

} // namespace velmora
