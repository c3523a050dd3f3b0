#pragma once

// Velmora's application icon, drawn in code: a camera in front of a stack of
// pictures. UI thread only (it paints pixmaps).

#include <QIcon>

namespace velmora {

// The icon at 16, 32 and 48 pixels. Built once and shared afterwards.
QIcon ApplicationIcon();

} // namespace velmora
