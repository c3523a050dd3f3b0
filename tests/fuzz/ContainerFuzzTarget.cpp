// The libFuzzer entry point of one container walker (see scripts/fuzz):
// VELMORA_FUZZ_KIND names the FileKind it feeds.

#include "ContainerFuzzInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmora::fuzz::ReadContainerInput(velmora::FileKind::VELMORA_FUZZ_KIND, data, size);
    return 0;
}
