#include "metadata/LocalZoneRules.h"

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace velmora {

#ifdef _WIN32
namespace {

class ZoneRulesCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "velmora time zone"; }
    std::string message(int) const override {
        return "The system's time zone rules cannot be read";
    }
};

} // namespace

std::error_code LocalZoneRulesError() {
    static const ZoneRulesCategory category;
    // The rules of this year, as the capture times ask for the rules of theirs.
    SYSTEMTIME now{};
    GetSystemTime(&now);
    TIME_ZONE_INFORMATION rules{};
    if (!GetTimeZoneInformationForYear(now.wYear, nullptr, &rules)) {
        return {1, category};
    }
    return {};
}
#else
std::error_code LocalZoneRulesError() {
    return {};
}
#endif

} // namespace velmora
