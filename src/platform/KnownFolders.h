#pragma once

#include <QString>

namespace velmora {

// Any thread. The user's Pictures folder as the system names it, whether it
// exists or not, with native separators and no trailing separator. When the
// system names none, the user's home folder.
QString PicturesFolder();

} // namespace velmora
