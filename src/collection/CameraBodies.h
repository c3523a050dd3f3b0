#pragma once

// Camera bodies told apart by serial number. A picture records its camera as
// "Make Model #serial" (CameraIdentity) when it carries the body's serial
// number; one that lacks it (a body that writes it into some pictures only,
// an editor that dropped it) would otherwise form a camera of its own, or
// merge with another body of the same model. Here it joins the body of its
// folder's pictures of that model that do carry a serial — never a body of
// the same model elsewhere — and the files of one shot (one folder, one stem,
// capture times at most two seconds apart: RAW and JPEG) always land in one
// body.
//
// Pure functions of the lists; the thread that owns them (PictureList's rule).

#include "collection/PictureList.h"

#include <cstddef>

namespace velmora {

// Gives the entries of `batch` the body they belong to, looking at the
// pictures of `loaded` and `batch` together; entries of `loaded` are left as
// they are. An entry without a serial takes the one serial-bearing identity
// of its make and model (and files: pictures or videos) in its folder, or,
// when the folder holds several such bodies, that of its shot's file that
// has one; otherwise it keeps its own. The files of a shot whose identities
// differ by their serial only take one identity: that of a file of `loaded`
// if there is one, else the first in code-unit order. Call it before offsets
// are applied to the batch. Returns the number of entries changed.
std::size_t JoinCameraBodies(const PictureList& loaded, PictureList& batch);

} // namespace velmora
