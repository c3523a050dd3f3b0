// The libFuzzer entry point over the metadata reader (see scripts/fuzz).

#include "MetadataFuzzInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmora::fuzz::ReadMetadataInput(data, size);
    return 0;
}
