#pragma once

// The machine's time zone (TZ) set for the life of an object, for tests that
// run one case under several zones. A Windows build reads local times in the
// system's zone, which this does not change: there the cases run in the zone
// the test program started in. The thread that creates it; no other
// thread may read local times meanwhile.

#include <optional>
#include <string>

namespace velmora::fixture {

class TimeZoneOverride {
public:
    explicit TimeZoneOverride(const char* zone);
    ~TimeZoneOverride();
    TimeZoneOverride(const TimeZoneOverride&) = delete;
    TimeZoneOverride& operator=(const TimeZoneOverride&) = delete;

private:
    std::optional<std::string> previous;
};

} // namespace velmora::fixture
