#pragma once

// One labelled row of a picture's EXIF property listing.

#include <list>
#include <string>

namespace velmora {

struct ExifProperty {
    std::u16string name;  // the label, for example "Camera Maker"
    std::u16string value; // the formatted field
};

// The rows of one listing. A linked list: rows never move while the list
// lives, so a window may keep references to them.
using ExifPropertyList = std::list<ExifProperty>;

} // namespace velmora
