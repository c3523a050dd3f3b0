// The libFuzzer entry point over the capture-time rewrite (see scripts/fuzz):
// a broken promise stops the run like a crash.

#include "RewriteFuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const velmora::fuzz::RewriteCheck check = velmora::fuzz::CheckRewriteInput(data, size);
    if (!check.fault.empty()) {
        std::fprintf(stderr, "capture time rewrite: %s\n", check.fault.c_str());
        std::abort();
    }
    return 0;
}
