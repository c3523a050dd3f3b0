#pragma once

// Velmora's icon in every size it ships (16 to 256 pixels), from the
// program's built-in resources.
//
// UI thread only (it builds pixmaps).

#include <QIcon>

namespace velmora {

QIcon ApplicationIcon();

} // namespace velmora
