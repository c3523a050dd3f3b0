// The libFuzzer entry point over the XMP date properties (see scripts/fuzz):
// a broken promise stops the run like a crash.

#include "XmpFuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const velmora::fuzz::XmpCheck check = velmora::fuzz::CheckXmpInput(data, size);
    if (!check.fault.empty()) {
        std::fprintf(stderr, "XMP dates: %s\n", check.fault.c_str());
        std::abort();
    }
    return 0;
}
