#pragma once

// The wizard's preview of an export: the texts that tell, before Finish, how
// many pictures go where and under which names, taken from an ExportPlan.
//
// Pure functions; UI thread (they make Qt texts).

#include "export/ExportPlan.h"

#include <QString>

namespace velmora {

// "3 pictures will be copied into 2 folders.", followed, when new names are
// taken already, by " 2 of their names are taken: Finish asks what to do."
QString PreviewSummaryText(const ExportPlan& plan);

// The names a folder receives: "image_000001.jpg to image_000003.jpg", or the
// one name of a single copy.
QString PreviewNamesText(const PlannedFolder& folder);

} // namespace velmora
