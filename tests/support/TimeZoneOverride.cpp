/*
 * Sets TZ for one object's life: the constructor saves the current TZ and then sets the new one,
 * and the destructor restores the saved value or unsets TZ, with tzset run after each change.
 */
#include "support/TimeZoneOverride.h"

#include <cstdlib>
#include <ctime>

namespace velmora::fixture {

namespace {

void SetZone(const char* zone) {
#ifdef _WIN32
    ::_putenv_s("TZ", zone != nullptr ? zone : "");
    ::_tzset();
#else
    if (zone != nullptr) {
        ::setenv("TZ", zone, 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
#endif
}

} // namespace

TimeZoneOverride::TimeZoneOverride(const char* zone) {
    if (const char* old = std::getenv("TZ")) {
        previous = old;
    }
    SetZone(zone);
}

TimeZoneOverride::~TimeZoneOverride() {
    SetZone(previous ? previous->c_str() : nullptr);
}

} // namespace velmora::fixture
