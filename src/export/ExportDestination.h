#pragma once

// The main folder of the current export: empty until a folder is chosen, and
// otherwise always ending with the native separator. It outlives each wizard
// run, so a later run starts from it when the window has no destination path.
//
// Not synchronised: the UI thread, or the plan thread while the UI thread
// waits for it.

#include "collection/NativePath.h"

#include <string>
#include <utility>

namespace velmora {

class ExportDestination {
public:
    // Stores `folder`, with the native separator appended when it lacks one.
    void set(std::u16string folder) { text = WithTrailingSeparator(std::move(folder)); }
    const std::u16string& folder() const { return text; }
    bool empty() const { return text.empty(); }

private:
    std::u16string text;
};

} // namespace velmora
