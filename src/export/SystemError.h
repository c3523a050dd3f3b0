#pragma once

// The error the operating system reported for the call that just failed
// (errno), as an error code; EIO when the call left errno at 0. Call it
// right after the failed call, on the thread that made it.

#include <cerrno>
#include <system_error>

namespace velmora {

inline std::error_code LastSystemError() {
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

} // namespace velmora
