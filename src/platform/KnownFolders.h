#pragma once

#include <QString>

namespace velmora {

// Any thread. The user's Pictures folder as the system names it, whether it
// exists or not, with native separators and no trailing separator. When the
// system names none, the user's home folder.
QString PicturesFolder();

// Any thread. Where exports go unless the user chose a folder: the Pictures
// folder when it exists as a folder, otherwise the user's home folder, so
// that the default is always a folder that is there. Native separators, no
// trailing separator.
QString DefaultDestinationFolder();

// Window tests on Windows, where the shell names the user's folders and no
// environment variable moves them: from now on the user's home folder is
// `home` and the Pictures folder is home\Pictures (an empty `home`: the
// system's folders again). Call it only while no other thread asks for a
// folder.
void UseHomeFolderForTests(const QString& home);

} // namespace velmora
