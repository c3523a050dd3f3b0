#pragma once

// The filters of the file dialogs that choose pictures.
//
// Any thread.

#include <QString>

namespace velmora {

// Two filters for a file-open dialog: first `usualName` with "*.jpg", the
// dialog's default, then "All JPEG Image Files" with every extension of
// JpegExtensions ("*.jpg *.jpeg *.jpe"), separated by ";;".
QString JpegFileFilters(const QString& usualName);

} // namespace velmora
