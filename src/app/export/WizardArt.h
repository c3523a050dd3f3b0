#pragma once

// The export wizard's pictures, drawn in code: the watermark of its first page
// (216 x 418 pixels), the header picture (60 x 48 pixels) and its icon.
//
// UI thread only (they paint with QPainter on pixmaps).

#include <QIcon>
#include <QPixmap>

namespace velmora {

inline constexpr int WatermarkWidth = 216;
inline constexpr int WatermarkHeight = 418;
inline constexpr int HeaderImageWidth = 60;
inline constexpr int HeaderImageHeight = 48;

QPixmap DrawExportWatermark();
QPixmap DrawExportHeaderImage();
QIcon ExportWizardIcon();

} // namespace velmora
