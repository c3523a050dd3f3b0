#pragma once

// The failure of TypeT2WString: a stream that could not write a number.

#include <stdexcept>

namespace velmora {

class BadConversion : public std::runtime_error {
public:
    BadConversion() : std::runtime_error("TypeT2WString(TypeT)") {}
};

} // namespace velmora
