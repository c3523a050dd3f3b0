#include "support/TimeZoneOverride.h"

#include <cstdlib>
#include <ctime>

namespace velmora::fixture {

TimeZoneOverride::TimeZoneOverride(const char* zone) {
    if (const char* old = std::getenv("TZ")) {
        previous = old;
    }
    ::setenv("TZ", zone, 1);
    ::tzset();
}

TimeZoneOverride::~TimeZoneOverride() {
    if (previous) {
        ::setenv("TZ", previous->c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

} // namespace velmora::fixture
